" BASIC sources in any letter case, over the guesses of vim's own detection
" (which takes .inc for other languages).
autocmd BufNewFile,BufRead *.[Bb][Aa][Ss],*.[Bb][Ii],*.[Ii][Nn][Cc] set filetype=basic
