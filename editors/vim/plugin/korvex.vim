" BASIC files are read and written in code page 437, as DOS wrote them, so
" that Größe shows as such, matches its tag and is saved as it was; only
" where 'encoding' is UTF-8, which holds every character of the code page.
" g:korvex_encoding names another encoding, or '' leaves them to
" 'fileencodings'. In Neovim, editors/nvim does the same when it is loaded.
if exists('g:loaded_korvex_vim')
  finish
endif
let g:loaded_korvex_vim = 1

" What BASIC files are read as: none where 'encoding' cannot hold the code
" page, or where Neovim's plugin, loaded, reads them itself.
function s:Encoding() abort
  if &encoding !=# 'utf-8' || exists('g:loaded_korvex')
    return ''
  endif
  return get(g:, 'korvex_encoding', 'cp437')
endfunction

" 'fileencodings' while a BASIC file is read, put back once it is.
let s:kept = v:null

function s:BeforeRead() abort
  if s:Encoding() ==# ''
    return
  endif
  if s:kept is v:null
    let s:kept = &fileencodings
  endif
  let &fileencodings = s:Encoding()
endfunction

function s:AfterRead() abort
  if s:kept isnot v:null
    let &fileencodings = s:kept
    let s:kept = v:null
  endif
endfunction

augroup korvex_vim
  autocmd!
  autocmd BufReadPre *.[Bb][Aa][Ss],*.[Bb][Ii],*.[Ii][Nn][Cc] call s:BeforeRead()
  autocmd BufReadPost *.[Bb][Aa][Ss],*.[Bb][Ii],*.[Ii][Nn][Cc] call s:AfterRead()
  autocmd BufNewFile *.[Bb][Aa][Ss],*.[Bb][Ii],*.[Ii][Nn][Cc]
        \ if s:Encoding() !=# '' | let &l:fileencoding = s:Encoding() | endif
augroup END
