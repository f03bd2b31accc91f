// Headless Chromium for the tests and the benchmark: found on PATH or named by
// SONABRIX_CHROMIUM, started with a new empty profile.
import fs from 'node:fs';
import path from 'node:path';

export function findChromium() {
  if (process.env.SONABRIX_CHROMIUM) return process.env.SONABRIX_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  return null;
}

// profile: an empty folder for the browser's user data.
export function launch(puppeteer, chromium, profile) {
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: chromium, headless: true, pipe: true, ignoreDefaultArgs: true, args: flags,
  });
}
