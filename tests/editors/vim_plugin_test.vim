" The vim files (editors/vim) as a user has them, in a vim whose 'encoding'
" is UTF-8: BASIC file names in any case get the filetype basic, and a
" BASIC buffer deep in a project finds the tags file korvex tags wrote at
" its top, names in any letter case; BASIC files are read and written as
" code page 437, and Ctrl-] on a name with its letters, or on a DEF FN's,
" jumps to the declaration. Run as
"   vim -Nu NONE -i NONE -es -S vim_plugin_test.vim
" with PLUGIN naming the plugin's folder and KORVEX the executable; exits 0
" when every check holds.
let s:failures = []
function s:Check(holds, what) abort
  if !a:holds
    call add(s:failures, a:what)
  endif
endfunction

function s:Run() abort
  set encoding=utf-8
  execute 'set runtimepath+=' . fnameescape($PLUGIN)
  " What vim's start does after the vimrc, which -u NONE leaves out.
  runtime! plugin/korvex.vim
  filetype plugin on
  let top = tempname()
  call mkdir(top . '/src/deep', 'p')
  call writefile(["SUB Draw (x) STATIC\r", "END SUB\r"], top . '/MAIN.BAS')
  call writefile(["CALL DRAW(1)\r"], top . '/src/deep/Use.bas')

  for name in ['lower.bas', 'Mixed.Bi', 'part.inc', 'PART.INC', 'UPPER.BAS']
    execute 'edit ' . fnameescape(top . '/names/' . name)
    call s:Check(&filetype ==# 'basic', name . ' is basic, not ' . &filetype)
  endfor
  execute 'edit ' . fnameescape(top . '/names/notes.txt')
  call s:Check(&filetype !=# 'basic', 'notes.txt is no BASIC file')

  call system(shellescape($KORVEX) . ' tags -o ' . shellescape(top . '/tags') . ' ' . shellescape(top))
  call s:Check(v:shell_error == 0, 'korvex tags writes the project''s tags')
  execute 'edit ' . fnameescape(top . '/src/deep/Use.bas')
  try
    tag DRAW
  catch
    call s:Check(0, ':tag DRAW: ' . v:exception)
  endtry
  call s:Check(expand('%:t') ==# 'MAIN.BAS' && getline('.') =~# '^SUB Draw', ':tag DRAW finds SUB Draw in MAIN.BAS')

  " Zähler in code page 437, and a DEF FN that BASIC calls FNHALF.
  let app = top . '/src/APP.BAS'
  call writefile(["SUB Z\x84hler (n)\r", "END SUB\r", "DEF FN Half (x) = x / 2\r",
        \ "CALL Z\x84hler(FN Half(4) + FNHALF(6))\r"], app)
  call system(shellescape($KORVEX) . ' tags -o ' . shellescape(top . '/tags') . ' ' . shellescape(top))
  execute 'edit ' . fnameescape(app)
  call s:Check(&fileencoding ==# 'cp437' && getline(1) ==# 'SUB Zähler (n)', 'APP.BAS is read as cp437, not '
        \ . &fileencoding . ': ' . getline(1))
  call s:Check(&fileencodings !=# 'cp437', 'other files are read as before')
  for [word, line] in [['Zähler', 1], ['FNHALF', 3]]
    call cursor(4, stridx(getline(4), word) + 1)
    let v:errmsg = ''
    silent! execute "normal! \<C-]>"
    call s:Check(expand('%:t') ==# 'APP.BAS' && line('.') == line, 'Ctrl-] on ' . word . ' reaches line ' . line
          \ . ', not ' . expand('%:t') . ':' . line('.') . ' ' . v:errmsg)
    execute 'buffer ' . fnameescape(app)
  endfor
  call append('$', 'CALL Zähler(1)')
  write
  call s:Check(readfile(app, 'b')[-2:] ==# ["CALL Z\x84hler(1)\r", ''], 'APP.BAS is written back as cp437')

  " A name is what BASIC ends it with: its type suffix and its dots belong
  " to it, and a use without the suffix is another name.
  let suffixes = top . '/src/SUFFIX.BAS'
  call writefile(["FUNCTION Total% (a)\r", "END FUNCTION\r", "FUNCTION Gr\x94\xe1e% (w)\r", "END FUNCTION\r",
        \ "FUNCTION Spa\xe1$ ()\r", "END FUNCTION\r", "SUB Draw.Box\r", "END SUB\r",
        \ "x = Total%(1) + Total(2) + Gr\x94\xe1e%(3) + LEN(Spa\xe1$)\r", "Draw.Box\r"], suffixes)
  call system(shellescape($KORVEX) . ' tags -o ' . shellescape(top . '/tags') . ' ' . shellescape(top))
  execute 'edit ' . fnameescape(suffixes)
  " The text the cursor goes on, the word Ctrl-] takes there, and the
  " line it reaches (none: the tag is not found).
  for [line, at, word, target] in [[9, 'Total%(', 'Total%', 1], [9, 'Größe%', 'Größe%', 3], [9, 'Spaß$', 'Spaß$', 5],
        \ [10, 'Box', 'Draw.Box', 7], [9, 'Total(', 'Total', 0]]
    call cursor(line, stridx(getline(line), at) + 1)
    call s:Check(expand('<cword>') ==# word, 'the word on ' . at . ' is ' . expand('<cword>'))
    let v:errmsg = ''
    silent! execute "normal! \<C-]>"
    let reached = expand('%:t') ==# 'SUFFIX.BAS' ? line('.') : -1
    call s:Check(reached == (target ? target : line), 'Ctrl-] on ' . word . ' reaches line ' . target
          \ . ', not ' . expand('%:t') . ':' . line('.') . ' ' . v:errmsg)
    execute 'buffer ' . fnameescape(suffixes)
  endfor
  call cursor(9, 5)
  normal! *
  call s:Check(line('.') == 1, '* on Total% finds FUNCTION Total%, not line ' . line('.') . ' col ' . col('.'))

  " The last bytes are written back as read: a Ctrl-Z after the last line
  " break, or no line break at the end.
  for ending in [["END SUB\r", "\x1a"], ["END SUB"]]
    let file = top . '/src/END.BAS'
    call writefile(["SUB Ende\r"] + ending, file, 'b')
    execute 'edit! ' . fnameescape(file)
    call setline(1, 'SUB Fin')
    write
    call s:Check(readfile(file, 'b') ==# ["SUB Fin\r"] + ending, 'END.BAS ends as it did: ' . strtrans(string(readfile(file, 'b'))))
  endfor

  set filetype=text
  call s:Check(&l:tags ==# '' && &l:tagcase ==# '' && &l:iskeyword ==# &g:iskeyword && &l:fixendofline,
        \ 'another filetype takes the settings back')
endfunction

try
  call s:Run()
catch
  call add(s:failures, 'error: ' . v:exception . ' at ' . v:throwpoint)
endtry
if !empty(s:failures)
  call writefile(map(s:failures, '"vim_plugin_test: " . v:val'), '/dev/stderr')
  cquit 1
endif
qall!
