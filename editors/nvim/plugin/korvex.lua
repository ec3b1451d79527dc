-- Starts korvex lsp for every BASIC buffer (lua/korvex.lua).
if vim.g.loaded_korvex then return end
vim.g.loaded_korvex = true

vim.api.nvim_create_autocmd("FileType", {
  pattern = "basic",
  group = vim.api.nvim_create_augroup("korvex", { clear = true }),
  callback = function(event) require("korvex").attach(event.buf) end,
})
