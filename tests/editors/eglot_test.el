;;; eglot_test.el --- Emacs's eglot against `sonabrix lsp'  -*- lexical-binding: t -*-

;; Run by editor_clients.sh in a folder with song.mml and parts.mml, after
;; editors/emacs/sonabrix.el: the diagnostics at their lines, a hover, the
;; jump to a macro of the included file and the completion after @. Ends
;; with status 0 only when every check passed.

(require 'cl-lib)
(defvar sonabrix-test-passes 0)
(defvar sonabrix-test-failures 0)

(defun sonabrix-test-check (what ok &optional got)
  (princ (format "%s %s%s\n" (if ok "ok  " "FAIL") what (if ok "" (format ": %S" got))))
  (if ok (cl-incf sonabrix-test-passes) (cl-incf sonabrix-test-failures)))

(defun sonabrix-test-wait (predicate)
  "Let the server's messages in until PREDICATE holds, for at most 10 seconds."
  (let ((deadline (+ (float-time) 10)))
    (while (and (not (funcall predicate)) (< (float-time) deadline))
      (accept-process-output nil 0.05))
    (funcall predicate)))

(defun sonabrix-test-goto (line column)
  (goto-char (point-min))
  (forward-line (1- line))
  (forward-char (1- column)))

(defun sonabrix-test-run ()
  (find-file "song.mml")
  (let ((song (current-buffer)))
    ;; eglot-ensure connects after the first command; batch mode runs none.
    (run-hooks 'post-command-hook)
    (sonabrix-test-check "eglot is connected"
                         (sonabrix-test-wait (lambda () (eglot-current-server))))
    (flymake-start)
    (sonabrix-test-wait (lambda () (>= (length (flymake-diagnostics)) 2)))
    (let ((found (sort (mapcar (lambda (d)
                                 (save-excursion
                                   (goto-char (flymake-diagnostic-beg d))
                                   (format "%d:%d %s" (line-number-at-pos) (1+ (current-column))
                                           (flymake-diagnostic-text d))))
                               (flymake-diagnostics))
                       #'string<)))
      (sonabrix-test-check "diagnostics"
                           (equal found '("4:8 sonabrix: Error: Volume 40: Out Of Range [0-31]"
                                          "5:4 sonabrix: Error: Octave 9: Out Of Range [1-7]"))
                           found))
    ;; A hover, asked the way eglot asks for it.
    (sonabrix-test-goto 4 12)
    (let* ((answer (jsonrpc-request (eglot-current-server) :textDocument/hover
                                    (eglot--TextDocumentPositionParams)))
           (contents (plist-get answer :contents))
           (text (if (stringp contents) contents (plist-get contents :value))))
      (sonabrix-test-check "hover"
                           (and (stringp text) (string-match-p "note C" text)
                                (string-match-p "octave 5" text) (string-match-p "\\$10 \\$30" text))
                           text))
    ;; xref through eglot to the macro of parts.mml.
    (sonabrix-test-goto 4 3)
    (xref-find-definitions (xref-backend-identifier-at-point (xref-find-backend)))
    (sonabrix-test-check "definition in parts.mml"
                         (and (equal (file-name-nondirectory (buffer-file-name)) "parts.mml")
                              (= (line-number-at-pos) 5) (= (current-column) 0))
                         (list (buffer-file-name) (line-number-at-pos) (current-column)))
    ;; Completion after @ through eglot's completion-at-point.
    (switch-to-buffer song)
    (goto-char (point-max))
    (insert "@")
    (let* ((capf (eglot-completion-at-point))
           (labels (and capf (all-completions "" (nth 2 capf)))))
      (sonabrix-test-check "completion after @" (member "0 square" labels) labels))))

(condition-case err
    (sonabrix-test-run)
  (error (sonabrix-test-check "no error in the test" nil err)))
(princ (format "%d passed, %d failed\n" sonabrix-test-passes sonabrix-test-failures))
(ignore-errors (eglot-shutdown-all))
(kill-emacs (if (zerop sonabrix-test-failures) 0 1))
