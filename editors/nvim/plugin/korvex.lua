-- Starts korvex lsp for every BASIC buffer, and reads and writes BASIC
-- files in the code page the server reads (lua/korvex.lua), their last
-- bytes as they were.
if vim.g.loaded_korvex then return end
vim.g.loaded_korvex = true

local group = vim.api.nvim_create_augroup("korvex", { clear = true })
local korvex = require("korvex")
vim.api.nvim_create_autocmd("BufReadPre", { pattern = korvex.patterns, group = group, callback = korvex.before_read })
vim.api.nvim_create_autocmd("BufReadPost", { pattern = korvex.patterns, group = group, callback = korvex.after_read })
vim.api.nvim_create_autocmd("BufNewFile", {
  pattern = korvex.patterns,
  group = group,
  callback = function(event) korvex.new_file(event.buf) end,
})
vim.api.nvim_create_autocmd("FileType", {
  pattern = "basic",
  group = group,
  callback = function(event)
    -- The file's last bytes are written back as read: no line break is added.
    vim.bo[event.buf].fixendofline = false
    korvex.attach(event.buf)
  end,
})
