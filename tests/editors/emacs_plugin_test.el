;;; emacs_plugin_test.el --- editors/emacs/korvex.el as a user has it  -*- lexical-binding: t -*-

;; BASIC file names in any case get korvex-basic-mode; eglot knows korvex
;; lsp for it, with the settings as initializationOptions; BASIC files are
;; read and written as code page 437 in their own line ends and last bytes,
;; and the TAGS of korvex tags -e finds their names; and eglot started in a
;; project's source gives the outline through imenu and a jump to a SUB
;; found through the include directory of the settings. Run as
;;   emacs --batch -Q -l emacs_plugin_test.el
;; with PLUGIN naming the plugin's folder and KORVEX the executable; exits 0
;; when every check holds, 77 where eglot is missing.

(require 'cl-lib)
(add-to-list 'load-path (getenv "PLUGIN"))
(require 'korvex)
(unless (require 'eglot nil t)
  (package-initialize)
  (unless (require 'eglot nil t) (kill-emacs 77)))

(defvar failures nil)
(setq print-escape-newlines t)
(defun check (holds what)
  (unless holds (push what failures)))

(defun write-lines (file lines)
  (make-directory (file-name-directory file) t)
  (with-temp-file file
    (dolist (line lines) (insert line "\r\n"))))

(defun file-bytes (file)
  (with-temp-buffer
    (set-buffer-multibyte nil)
    (insert-file-contents-literally file)
    (buffer-string)))

(defun write-bytes (file bytes)
  (make-directory (file-name-directory file) t)
  (let ((coding-system-for-write 'binary))
    (write-region bytes nil file)))

(defun check-code-page (top)
  "BASIC files read and written as code page 437, their line ends and last
bytes as they were, and the TAGS of korvex tags found by a name typed and
by the name at point."
  (let ((app (expand-file-name "cp/APP.BAS" top))
        (tags (expand-file-name "cp/TAGS" top)))
    (write-bytes app (concat "SUB Z\x84hler (n)\r\nEND SUB\r\nFUNCTION Gr\x94\xe1\ e% (w)\r\nEND FUNCTION\r\n"
                             "DEF FN \x9a\ ber (x) = x\r\nCALL Z\x84hler(Gr\x94\xe1\ e%(1) + FN \x9a\ ber(2))\r\n"))
    (check (eq 0 (call-process (getenv "KORVEX") nil nil nil "tags" "-e" "-o" tags (file-name-directory app)))
           "korvex tags -e writes TAGS")
    (visit-tags-table tags)
    (with-current-buffer (find-file-noselect app)
      (check (eq buffer-file-coding-system 'cp437-dos) (format "APP.BAS is read as %s" buffer-file-coding-system))
      (check (equal (buffer-substring (point-min) (line-end-position)) "SUB Zähler (n)")
             (format "Zähler shows as such: %S" (buffer-substring (point-min) (line-end-position))))
      (let ((typed '("Zähler" "Größe%" "FNÜber"))
            (at-point (progn (goto-line 6) (search-forward "Gr") (xref-backend-identifier-at-point 'etags))))
        (cl-loop for name in (append typed (list at-point)) and line in '(1 3 5 3) do
                 (let* ((found (xref-backend-definitions 'etags name))
                        (marker (and found (xref-location-marker (xref-item-location (car found))))))
                   (check (and marker (string-suffix-p "APP.BAS" (buffer-file-name (marker-buffer marker)))
                               (= line (with-current-buffer (marker-buffer marker) (line-number-at-pos marker))))
                          (format "M-. %s reaches APP.BAS:%d, not %S" name line marker))))))
    ;; A letter typed at the start, and the file saved.
    (dolist (bytes '("SUB Ende\r\nEND SUB\r\n\x1a" "SUB Ende\nEND SUB" "SUB Ende\r\nEND SUB\n" "SUB Ende\rEND SUB\r"))
      (let ((file (expand-file-name "cp/END.BAS" top)))
        (write-bytes file bytes)
        (with-current-buffer (find-file-noselect file)
          (goto-char (point-min))
          (insert "ä")
          (save-buffer)
          (kill-buffer))
        (check (equal (file-bytes file) (concat "\x84" bytes))
               (format "%S is saved as %S" bytes (file-bytes file)))))))

(defun run ()
  (let* ((top (file-name-as-directory (make-temp-file "korvex" t)))
         (root (expand-file-name "project/" top)))
    (dolist (name '("lower.bas" "Mixed.Bi" "part.inc" "PART.INC" "UPPER.BAS"))
      (with-current-buffer (find-file-noselect (expand-file-name name top))
        (check (eq major-mode 'korvex-basic-mode) (format "%s is in %s" name major-mode))))
    (with-current-buffer (find-file-noselect (expand-file-name "notes.txt" top))
      (check (not (eq major-mode 'korvex-basic-mode)) "notes.txt is no BASIC file"))

    (check (assq 'korvex-basic-mode eglot-server-programs) "eglot knows korvex-basic-mode")
    (let ((korvex-include-directory "C:\\INC\\") (korvex-dialect "qb"))
      (check (equal (korvex-server-contact)
                    '("korvex" "lsp" :initializationOptions (:includeDirectory "C:\\INC\\" :dialect "qb")))
             (format "the contact carries the settings: %S" (korvex-server-contact))))
    (check (equal (korvex-server-contact) '("korvex" "lsp")) "without settings, none are sent")
    (check-code-page top)

    (make-directory (expand-file-name ".git" root) t)
    (write-lines (expand-file-name "src/MAIN.BAS" root)
                 '("$INCLUDE \"UTIL.INC\"" "CALL Hello(1)" "FUNCTION Total% (a)" "END FUNCTION"))
    (write-lines (expand-file-name "INC/UTIL.INC" root) '("SUB Hello (n%)" "END SUB"))
    (setq korvex-program (getenv "KORVEX") korvex-include-directory "C:\\INC\\")
    (with-current-buffer (find-file-noselect (expand-file-name "src/MAIN.BAS" root))
      (let ((server (apply #'eglot (eglot--guess-contact))))
        (check (equal (file-name-as-directory (expand-file-name (project-root (eglot--project server)))) root)
               "the server's project is the project folder")
        (let ((outline (funcall imenu-create-index-function)))
          (check (cl-some (lambda (entry) (string-match-p "Total%" (format "%S" entry))) outline)
                 (format "the outline holds Total%%: %S" outline)))
        (goto-char (point-min))
        (search-forward "Hello")
        (backward-char 2)
        (xref-find-definitions (xref-backend-identifier-at-point (xref-find-backend)))
        (check (string-suffix-p "INC/UTIL.INC" (or (buffer-file-name (window-buffer)) ""))
               (format "M-. reaches INC/UTIL.INC, not %s" (buffer-file-name (window-buffer))))
        (eglot-shutdown server)))))

(condition-case err
    (run)
  (error (push (format "error: %S" err) failures)))
(when failures
  (dolist (failure (reverse failures))
    (message "emacs_plugin_test: %s" failure))
  (kill-emacs 1))
(kill-emacs 0)
