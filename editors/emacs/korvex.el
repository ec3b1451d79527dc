;;; korvex.el --- BASIC sources served by korvex lsp through eglot  -*- lexical-binding: t -*-

;; Copyright (c) 2026-2027 The Korvex developers
;; SPDX-License-Identifier: MIT

;;; Commentary:

;; A major mode for BASIC sources (.bas, .bi, .inc in any letter case),
;; which are read and written in code page 437, and its entry in
;; `eglot-server-programs', so that M-x eglot starts korvex lsp for the
;; buffer's project: M-. jumps to a declaration, imenu is the outline.

;;; Code:

(defgroup korvex nil
  "BASIC sources served by korvex lsp."
  :group 'languages)

(defcustom korvex-program "korvex"
  "The korvex executable."
  :type 'string)

(defcustom korvex-include-directory nil
  "The directory of include files: a DOS path (C:\\INC is the folder INC
of the project) or a folder of this machine; nil for the server's default."
  :type '(choice (const nil) string))

(defcustom korvex-header-directory nil
  "The directory of library headers (.H, .UH), as `korvex-include-directory'."
  :type '(choice (const nil) string))

(defcustom korvex-dialect nil
  "\"qb\" also reads QuickBASIC's include metacommand; nil or \"pb\" does not."
  :type '(choice (const nil) (const "pb") (const "qb")))

(defcustom korvex-coding-system 'cp437
  "What BASIC files are read and written as: code page 437, the code page
DOS wrote them in and korvex lsp reads them in, with the line ends each
file has; nil leaves them to Emacs' own choice."
  :type '(choice (const nil) coding-system))

;;;###autoload
(defconst korvex-file-name-regexp "\\.\\(?:[Bb][Aa][Ss]\\|[Bb][Ii]\\|[Ii][Nn][Cc]\\)\\'"
  "The names of BASIC files, in any letter case.")

;;;###autoload
(defun korvex-file-coding-system (_arguments)
  "The coding system of a BASIC file, for `file-coding-system-alist'."
  korvex-coding-system)

;;;###autoload
(add-to-list 'file-coding-system-alist (cons korvex-file-name-regexp #'korvex-file-coding-system))

(defvar korvex-basic-mode-syntax-table
  (let ((table (make-syntax-table)))
    (modify-syntax-entry ?' "<" table)
    (modify-syntax-entry ?\n ">" table)
    (modify-syntax-entry ?\" "\"" table)
    (modify-syntax-entry ?_ "_" table)
    (modify-syntax-entry ?. "_" table)
    (dolist (suffix '(?% ?& ?! ?# ?$))
      (modify-syntax-entry suffix "_" table))
    table)
  "Syntax of BASIC: comments from ' to the end of the line, names with
dots and type suffixes.")

;;;###autoload
(define-derived-mode korvex-basic-mode prog-mode "BASIC"
  "Major mode for BASIC sources, served by korvex lsp through eglot."
  (setq-local comment-start "' ")
  (setq-local comment-start-skip "'+\\s-*")
  (setq-local case-fold-search t)
  ;; The file's last bytes are saved as read: a Ctrl-Z after the last line
  ;; break, or no line break at the end.
  (setq-local require-final-newline nil))

;;;###autoload
(add-to-list 'auto-mode-alist (cons korvex-file-name-regexp #'korvex-basic-mode))

(defun korvex-server-contact (&optional _interactive)
  "How eglot starts korvex lsp, with the settings of the group `korvex'."
  (let ((options (append (and korvex-include-directory (list :includeDirectory korvex-include-directory))
                         (and korvex-header-directory (list :headerDirectory korvex-header-directory))
                         (and korvex-dialect (list :dialect korvex-dialect)))))
    (append (list korvex-program "lsp") (and options (list :initializationOptions options)))))

(defvar eglot-server-programs)

;;;###autoload
(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs '(korvex-basic-mode . korvex-server-contact)))

(provide 'korvex)

;;; korvex.el ends here
