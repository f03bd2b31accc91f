-- Neovim (0.7 or later): MML songs (*.mml) get the sonabrix language server,
-- `sonabrix lsp`, through Neovim's own client. Load it from your init.lua
-- with `dofile("/path/to/sonabrix.lua")`; SONABRIX names the program when it
-- is not on PATH.
--
-- Playing from the editor: :SonabrixPlay plays the song from the note at or
-- after the cursor, :SonabrixStop stops it, :SonabrixSolo N and :SonabrixMute N
-- solo or mute channel N (again: sound it again). The notes that sound are
-- highlighted (SonabrixPlaying; the macro calls they were reached through,
-- SonabrixPlayingCall). `sonabrix_play_device` (vim.g) names the sound device
-- for ALSA, as `play --device` does.
local M = {}
local client_id = nil
local ns = vim.api.nvim_create_namespace("sonabrix_playing")
local lit = {} -- the buffers with highlights, by number
local solo, mute = {}, {} -- channel numbers, as sets

vim.cmd("highlight default link SonabrixPlaying IncSearch")
vim.cmd("highlight default link SonabrixPlayingCall Visual")

-- The byte column of a protocol position in a buffer's line.
local function column(buf, line, character, encoding)
  if encoding == "utf-8" then
    return character
  end
  local text = vim.api.nvim_buf_get_lines(buf, line, line + 1, false)[1] or ""
  local ok, col = pcall(vim.str_byteindex, text, character, encoding == "utf-16")
  return ok and col or #text
end

local function light(uri, range, group, encoding)
  local buf = vim.fn.bufnr(vim.uri_to_fname(uri))
  if buf < 0 or not vim.api.nvim_buf_is_loaded(buf) then
    return
  end
  local s, e = range.start, range["end"]
  pcall(vim.api.nvim_buf_set_extmark, buf, ns, s.line, column(buf, s.line, s.character, encoding), {
    end_row = e.line,
    end_col = column(buf, e.line, e.character, encoding),
    hl_group = group,
  })
  lit[buf] = true
end

-- sonabrix/playing: what sounds now, in place of what sounded before.
local function playing(_, result, ctx)
  for buf in pairs(lit) do
    if vim.api.nvim_buf_is_valid(buf) then
      vim.api.nvim_buf_clear_namespace(buf, ns, 0, -1)
    end
  end
  lit = {}
  local client = vim.lsp.get_client_by_id(ctx.client_id)
  local encoding = client and client.offset_encoding or "utf-16"
  for _, note in ipairs(result.notes or {}) do
    for _, call in ipairs(note.calls or {}) do
      light(call.uri, call.range, "SonabrixPlayingCall", encoding)
    end
    if note.uri then
      light(note.uri, note.range, "SonabrixPlaying", encoding)
    end
  end
  M.playing = result
  if result.error then
    vim.notify("sonabrix: " .. result.error, vim.log.levels.ERROR)
  end
end

local function start(buf)
  if not (client_id and vim.lsp.get_client_by_id(client_id)) then
    client_id = vim.lsp.start_client({
      name = "sonabrix",
      cmd = { vim.env.SONABRIX or "sonabrix", "lsp" },
      root_dir = vim.fn.getcwd(),
      handlers = { ["sonabrix/playing"] = playing },
    })
  end
  if client_id then
    vim.lsp.buf_attach_client(buf, client_id)
  end
end

local function list(set)
  local out = {}
  for n in pairs(set) do
    out[#out + 1] = n
  end
  table.sort(out)
  return out
end

-- A request of the client of the current buffer; its answer to done(result) or said as an error.
local function request(method, params, done)
  local client = client_id and vim.lsp.get_client_by_id(client_id)
  if not client then
    vim.notify("sonabrix: the language server is not running", vim.log.levels.ERROR)
    return
  end
  client.request(method, params, function(err, result)
    if err then
      vim.notify("sonabrix: " .. err.message, vim.log.levels.ERROR)
    elseif done then
      done(result)
    end
  end, vim.api.nvim_get_current_buf())
end

function M.play()
  local client = client_id and vim.lsp.get_client_by_id(client_id)
  local params = vim.lsp.util.make_position_params(0, client and client.offset_encoding or nil)
  params.solo, params.mute = list(solo), list(mute)
  params.device = vim.g.sonabrix_play_device
  request("sonabrix/play", params, function(result)
    M.started = result
  end)
end

function M.stop()
  request("sonabrix/stop", vim.empty_dict())
end

local function toggle(set, channel)
  local n = tonumber(channel)
  if not (n and n >= 1 and n <= 6 and n % 1 == 0) then
    vim.notify("sonabrix: a channel is 1 to 6", vim.log.levels.ERROR)
    return
  end
  set[n] = not set[n] or nil
  request("sonabrix/channels", { solo = list(solo), mute = list(mute) })
end

vim.api.nvim_create_user_command("SonabrixPlay", M.play, {})
vim.api.nvim_create_user_command("SonabrixStop", M.stop, {})
vim.api.nvim_create_user_command("SonabrixSolo", function(o) toggle(solo, o.args) end, { nargs = 1 })
vim.api.nvim_create_user_command("SonabrixMute", function(o) toggle(mute, o.args) end, { nargs = 1 })

vim.api.nvim_create_autocmd({ "BufRead", "BufNewFile" }, {
  pattern = "*.mml",
  callback = function(args)
    vim.bo[args.buf].filetype = "mml"
  end,
})

vim.api.nvim_create_autocmd("FileType", {
  pattern = "mml",
  callback = function(args)
    start(args.buf)
  end,
})

package.loaded["sonabrix"] = M
return M
