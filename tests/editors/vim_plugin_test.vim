" The vim files (editors/vim) as a user has them: BASIC file names in any
" case get the filetype basic, and a BASIC buffer deep in a project finds
" the tags file korvex tags wrote at its top, names in any letter case. Run
" as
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
  execute 'set runtimepath+=' . fnameescape($PLUGIN)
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

  set filetype=text
  call s:Check(&l:tags ==# '' && &l:tagcase ==# '', 'another filetype takes the settings back')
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
