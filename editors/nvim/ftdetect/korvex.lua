-- BASIC sources in any letter case, over the guesses of the runtime's own
-- detection (which takes .inc for other languages).
vim.api.nvim_create_autocmd({ "BufNewFile", "BufRead" }, {
  pattern = require("korvex").patterns,
  callback = function() vim.bo.filetype = "basic" end,
})
