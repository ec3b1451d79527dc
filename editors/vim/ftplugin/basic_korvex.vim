" The tags of korvex tags for BASIC buffers: the tags file of the file's
" folder or of any folder above it, and names in any letter case, as BASIC
" has them.
setlocal tags^=./tags;
setlocal tagcase=ignore
let b:undo_ftplugin = get(b:, 'undo_ftplugin', 'execute') . ' | set tags< tagcase<'
