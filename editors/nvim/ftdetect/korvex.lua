-- BASIC sources in any letter case, over the guesses of the runtime's own
-- detection (which takes .inc for other languages).
vim.api.nvim_create_autocmd({ "BufNewFile", "BufRead" }, {
  pattern = { "*.[Bb][Aa][Ss]", "*.[Bb][Ii]", "*.[Ii][Nn][Cc]" },
  callback = function() vim.bo.filetype = "basic" end,
})
