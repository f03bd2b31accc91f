// A song in a link: its text compressed (deflate, by the browser's
// CompressionStream) and written in base64url into the address's fragment,
// as #song=..., with the file's name as &name=...
async function through(stream, bytes) {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

function toBase64Url(bytes) {
  let text = '';
  for (let k = 0; k < bytes.length; k += 0x8000)
    text += String.fromCharCode(...bytes.subarray(k, k + 0x8000));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(plain, (c) => c.charCodeAt(0));
}

export async function songFragment(source, name) {
  const packed = await through(new CompressionStream('deflate-raw'), new TextEncoder().encode(source));
  return `#song=${toBase64Url(packed)}&name=${encodeURIComponent(name)}`;
}

// The song of a fragment, or null when it holds none (or a damaged one).
export async function songOfFragment(hash) {
  const fields = new URLSearchParams(hash.replace(/^#/, ''));
  const packed = fields.get('song');
  if (!packed) return null;
  try {
    const bytes = await through(new DecompressionStream('deflate-raw'), fromBase64Url(packed));
    return { source: new TextDecoder().decode(bytes), name: fields.get('name') || 'song.mml' };
  } catch {
    return null;
  }
}
