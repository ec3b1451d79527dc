" The tags of korvex tags for BASIC buffers: the tags file of the file's
" folder or of any folder above it, names in any letter case, as BASIC has
" them, and the code page's letters as letters of names (BASIC takes every
" byte from 80h so), for Ctrl-] on Größe.
setlocal tags^=./tags;
setlocal tagcase=ignore
setlocal iskeyword+=128-255
let b:undo_ftplugin = get(b:, 'undo_ftplugin', 'execute') . ' | set tags< tagcase< iskeyword<'
