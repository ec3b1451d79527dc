;;; emacs_plugin_test.el --- editors/emacs/korvex.el as a user has it  -*- lexical-binding: t -*-

;; BASIC file names in any case get korvex-basic-mode; eglot knows korvex
;; lsp for it, with the settings as initializationOptions; and eglot started
;; in a project's source gives the outline through imenu and a jump to a SUB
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
(defun check (holds what)
  (unless holds (push what failures)))

(defun write-lines (file lines)
  (make-directory (file-name-directory file) t)
  (with-temp-file file
    (dolist (line lines) (insert line "\r\n"))))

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
