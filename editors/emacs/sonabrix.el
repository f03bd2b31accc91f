;;; sonabrix.el --- MML songs with the sonabrix language server  -*- lexical-binding: t -*-

;; Emacs 28 or later with eglot: *.mml files open in `sonabrix-mml-mode',
;; whose buffers eglot connects to `sonabrix lsp'. Load it from your init
;; file with (load "/path/to/sonabrix.el"); the environment variable
;; SONABRIX names the program when it is not on PATH.

;;; Code:

(require 'eglot)

(define-derived-mode sonabrix-mml-mode prog-mode "MML"
  "Major mode for songs in the sonabrix Music Macro Language."
  (setq-local comment-start "; ")
  (setq-local comment-start-skip ";+\\s-*"))

(add-to-list 'auto-mode-alist '("\\.mml\\'" . sonabrix-mml-mode))
(add-to-list 'eglot-server-programs
             `(sonabrix-mml-mode . (,(or (getenv "SONABRIX") "sonabrix") "lsp")))
(add-hook 'sonabrix-mml-mode-hook #'eglot-ensure)

(provide 'sonabrix)
;;; sonabrix.el ends here
