-- Neovim (0.7 or later): MML songs (*.mml) get the sonabrix language server,
-- `sonabrix lsp`, through Neovim's own client. Load it from your init.lua
-- with `dofile("/path/to/sonabrix.lua")`; SONABRIX names the program when it
-- is not on PATH.
local client_id = nil

local function start(buf)
  if not (client_id and vim.lsp.get_client_by_id(client_id)) then
    client_id = vim.lsp.start_client({
      name = "sonabrix",
      cmd = { vim.env.SONABRIX or "sonabrix", "lsp" },
      root_dir = vim.fn.getcwd(),
    })
  end
  if client_id then
    vim.lsp.buf_attach_client(buf, client_id)
  end
end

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
