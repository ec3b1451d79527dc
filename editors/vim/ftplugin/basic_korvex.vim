" The tags of korvex tags for BASIC buffers: the tags file of the file's
" folder or of any folder above it, names in any letter case, as BASIC has
" them. A name's characters are BASIC's: the code page's letters (BASIC
" takes every byte from 80h so), for Ctrl-] on Größe, and the dots and the
" type suffix, which are part of the name (Draw.Box; Total% and Total are
" two names), for Ctrl-] on Total%.
setlocal tags^=./tags;
setlocal tagcase=ignore
setlocal iskeyword+=128-255,.,%,&,!,#,$
" The file's last bytes are written back as read: no line break added at
" its end, and a Ctrl-Z after the last one kept ('endoffile').
setlocal nofixendofline
let b:undo_ftplugin = get(b:, 'undo_ftplugin', 'execute') . ' | set tags< tagcase< iskeyword< fixendofline<'
