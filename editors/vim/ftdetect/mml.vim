" Songs for sonabrix.
autocmd BufRead,BufNewFile *.mml set filetype=mml
