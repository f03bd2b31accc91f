-- Playing from Neovim, set up by editors/nvim/sonabrix.lua, against `sonabrix lsp`
-- playing through ALSA's file device (editor_clients.sh nvim-play sets it up):
-- :SonabrixPlay from the cursor lights the notes of the source as they sound,
-- with the macro call they were reached through; :SonabrixStop stops it.
-- FOLDER holds song.mml. Prints each check and ends with status 0 only when all passed.
local passes, failures = 0, 0
local function check(what, ok, got)
  io.stdout:write((ok and "ok   " or "FAIL ") .. what .. (ok and "" or (": " .. vim.inspect(got))) .. "\n")
  if ok then passes = passes + 1 else failures = failures + 1 end
end

local ns = vim.api.nvim_get_namespaces()["sonabrix_playing"]
local sonabrix = package.loaded["sonabrix"]

-- What is lit now: "line:column text group", in order.
local function lit(buf)
  local out = {}
  for _, m in ipairs(vim.api.nvim_buf_get_extmarks(buf, ns, 0, -1, { details = true })) do
    local row, col, d = m[2], m[3], m[4]
    local text = vim.api.nvim_buf_get_text(buf, row, col, d.end_row, d.end_col, {})[1]
    out[#out + 1] = string.format("%d:%d %s %s", row + 1, col + 1, text, d.hl_group)
  end
  table.sort(out)
  return table.concat(out, ", ")
end

-- Each different thing lit while it plays, until the server says nothing plays.
local function watch(buf, timeout)
  local seen = {}
  vim.wait(timeout, function()
    local now = lit(buf)
    if now ~= "" and seen[#seen] ~= now then seen[#seen + 1] = now end
    return sonabrix.playing ~= nil and sonabrix.playing.playing == false
  end, 5)
  return seen
end

local function run()
  vim.cmd("edit song.mml")
  local buf = vim.api.nvim_get_current_buf()
  check("the server is attached", vim.wait(10000, function()
    return #vim.lsp.buf_get_clients(buf) > 0
  end))
  vim.wait(10000, function() return #vim.diagnostic.get(buf) == 0 and vim.lsp.buf_get_clients(buf)[1].initialized end)

  -- From the lead's d: the bass's whole note is held there and lit with it.
  vim.api.nvim_win_set_cursor(0, { 5, 13 })
  vim.cmd("SonabrixPlay")
  local seen = watch(buf, 15000)
  check("playing started at the cursor's note", sonabrix.started and sonabrix.started.tick == 48, sonabrix.started)
  local H, C = "SonabrixPlaying", "SonabrixPlayingCall"
  check("the notes lit as they sound", vim.deep_equal(seen, {
    "5:14 d " .. H .. ", 7:7 c " .. H,
    "3:6 e " .. H .. ", 5:16 (riff) " .. C .. ", 7:7 c " .. H,
    "3:8 f " .. H .. ", 5:16 (riff) " .. C .. ", 7:7 c " .. H,
    "3:10 g " .. H .. ", 5:16 (riff) " .. C,
    "5:23 a " .. H,
  }), seen)
  check("nothing lit once it has ended", lit(buf) == "", lit(buf))

  -- Stopped while it plays.
  sonabrix.playing = nil
  vim.api.nvim_win_set_cursor(0, { 5, 0 })
  vim.cmd("SonabrixPlay")
  check("lit again", vim.wait(5000, function() return lit(buf) ~= "" end, 5), lit(buf))
  vim.cmd("SonabrixStop")
  check("stopped", vim.wait(5000, function()
    return sonabrix.playing ~= nil and sonabrix.playing.playing == false and lit(buf) == ""
  end, 5), { sonabrix.playing, lit(buf) })
  check("the device played to the end", sonabrix.playing.error == nil, sonabrix.playing)
end

local ok, err = pcall(run)
if not ok then check("no error in the test", false, err) end
io.stdout:write(string.format("%d passed, %d failed\n", passes, failures))
vim.cmd(failures == 0 and "qall!" or "cquit 1")
