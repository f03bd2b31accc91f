-- Neovim's own client against `sonabrix lsp`, set up by editors/nvim/sonabrix.lua:
--   SONABRIX=... nvim --headless --clean -u editors/nvim/sonabrix.lua -c "luafile tests/editors/nvim_test.lua" FOLDER
-- FOLDER holds song.mml (two mistakes, a call of a macro of parts.mml) and parts.mml.
-- Prints each check and ends with status 0 only when all passed.
local passes, failures = 0, 0
local function check(what, ok, got)
  io.stdout:write((ok and "ok   " or "FAIL ") .. what .. (ok and "" or (": " .. vim.inspect(got))) .. "\n")
  if ok then passes = passes + 1 else failures = failures + 1 end
end

local function run()
  vim.cmd("edit song.mml")
  local buf = vim.api.nvim_get_current_buf()
  check("the server is attached", vim.wait(10000, function()
    return #vim.lsp.buf_get_clients(buf) > 0
  end))

  -- Diagnostics at their lines.
  vim.wait(10000, function() return #vim.diagnostic.get(buf) >= 2 end)
  local found = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    found[#found + 1] = string.format("%d:%d %s", d.lnum + 1, d.col + 1, d.message)
  end
  table.sort(found)
  check("diagnostics", vim.deep_equal(found, {
    "4:8 Error: Volume 40: Out Of Range [0-31]",
    "5:4 Error: Octave 9: Out Of Range [1-7]",
  }), found)

  -- A hover shown in its floating window.
  vim.api.nvim_win_set_cursor(0, { 4, 11 }) -- on c4
  vim.lsp.buf.hover()
  local text = ""
  vim.wait(10000, function()
    for _, win in ipairs(vim.api.nvim_list_wins()) do
      if vim.api.nvim_win_get_config(win).relative ~= "" then
        text = table.concat(vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(win), 0, -1, false), "\n")
        return text ~= ""
      end
    end
    return false
  end)
  check("hover", text:find("note C", 1, true) ~= nil and text:find("octave 5", 1, true) ~= nil
    and text:find("$10 $30", 1, true) ~= nil, text)
  for _, win in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(win).relative ~= "" then vim.api.nvim_win_close(win, true) end
  end

  -- Go to the macro's definition in the included file.
  vim.api.nvim_set_current_win(vim.fn.bufwinid(buf))
  vim.api.nvim_win_set_cursor(0, { 4, 2 }) -- in (riff)
  vim.lsp.buf.definition()
  vim.wait(10000, function() return vim.fn.expand("%:t") == "parts.mml" end)
  local pos = vim.api.nvim_win_get_cursor(0)
  check("definition in parts.mml", vim.fn.expand("%:t") == "parts.mml" and pos[1] == 5 and pos[2] == 0,
    { vim.fn.expand("%:t"), pos })

  -- Completion after @: the song's waveform by number and name.
  vim.cmd("buffer " .. buf)
  vim.api.nvim_buf_set_lines(buf, 5, 5, false, { "@" })
  local params = { textDocument = vim.lsp.util.make_text_document_params(buf), position = { line = 5, character = 1 } }
  local answers = vim.lsp.buf_request_sync(buf, "textDocument/completion", params, 10000) or {}
  local labels = {}
  for _, answer in pairs(answers) do
    local items = vim.lsp.util.text_document_completion_list_to_complete_items(answer.result or {}, "")
    for _, item in ipairs(items) do labels[#labels + 1] = item.abbr or item.word end
  end
  check("completion after @", vim.tbl_contains(labels, "0 square"), labels)
end

local ok, err = pcall(run)
if not ok then check("no error in the test", false, err) end
io.stdout:write(string.format("%d passed, %d failed\n", passes, failures))
vim.cmd(failures == 0 and "qall!" or "cquit 1")
