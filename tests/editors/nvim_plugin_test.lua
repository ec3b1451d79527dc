-- The Neovim plugin (editors/nvim) as a user has it: BASIC file names in any
-- case get the filetype basic, and each BASIC buffer is served by korvex lsp
-- started for its project folder (the nearest folder upwards holding .git,
-- else the file's own), one server a folder, with the include directory of
-- the settings; BASIC files are read and written as code page 437, unless
-- the settings say otherwise, and Ctrl-] on a name with the code page's
-- letters finds its tag. Run as
--   nvim --headless -u NONE -i NONE -n -c "luafile nvim_plugin_test.lua"
-- with PLUGIN naming the plugin's folder and KORVEX the executable; exits 0
-- when every check holds.
local plugin = assert(os.getenv("PLUGIN"), "PLUGIN names the plugin's folder")
local korvex = assert(os.getenv("KORVEX"), "KORVEX names the korvex executable")
local here = vim.fn.fnamemodify(debug.getinfo(1, "S").source:sub(2), ":h")
local harness = dofile(here .. "/../lsp/nvim_harness.lua")
local check, write, timeout = harness.check, harness.write, harness.timeout

-- The clients serving the current buffer, as a list, once they have
-- answered initialize (the buffer is attached to a server only then).
local function buffer_clients()
  local found = {}
  vim.wait(timeout, function()
    found = {}
    for _, client in pairs(vim.lsp.buf_get_clients(0)) do table.insert(found, client) end
    return #found > 0
  end)
  return found
end

local function run()
  vim.opt.runtimepath:prepend(plugin)
  vim.cmd("filetype on")
  vim.cmd("runtime! plugin/korvex.lua")
  require("korvex").setup({ cmd = { korvex, "lsp" }, include_directory = "C:\\INC\\" })

  local top = vim.fn.tempname()
  local root = top .. "/project"
  vim.fn.mkdir(root .. "/.git", "p")
  write(root .. "/src/MAIN.BAS", { '$INCLUDE "UTIL.INC"', "CALL Hello(1)" })
  write(root .. "/INC/UTIL.INC", { "SUB Hello (n%)", "END SUB" })

  for _, name in ipairs({ "lower.bas", "Mixed.Bi", "part.inc", "PART.INC", "UPPER.BAS" }) do
    vim.cmd("edit " .. top .. "/names/" .. name)
    check(vim.bo.filetype == "basic", name .. " is basic, not " .. vim.bo.filetype)
  end
  vim.cmd("edit " .. top .. "/names/notes.txt")
  check(vim.bo.filetype ~= "basic", "notes.txt is no BASIC file")

  vim.cmd("edit " .. root .. "/src/MAIN.BAS")
  local main = buffer_clients()
  check(#main == 1, "one server for MAIN.BAS, not " .. #main)
  local client = main[1] or {}
  check(client.name == "korvex" and client.config.root_dir == root, "the server's root is the project folder")
  check(vim.bo.omnifunc == "v:lua.vim.lsp.omnifunc", "Ctrl-X Ctrl-O completes through the server")

  -- The jump from the CALL reaches UTIL.INC only through the root as C:
  -- and the include directory C:\INC\.
  local params = { textDocument = vim.lsp.util.make_text_document_params(0), position = { line = 1, character = 6 } }
  local answer = client.request_sync and client.request_sync("textDocument/definition", params, timeout, 0)
  local target = answer and answer.result and (answer.result[1] or answer.result)
  check(target and target.uri == vim.uri_from_fname(root .. "/INC/UTIL.INC"),
    "Hello is found in INC/UTIL.INC, not " .. vim.inspect(answer))

  vim.cmd("edit!")
  check(#buffer_clients() == 1, "the buffer read again keeps its one server")
  vim.cmd("edit " .. root .. "/INC/UTIL.INC")
  local util = buffer_clients()
  check(#util == 1 and util[1].id == client.id, "a second file of the project shares its server")

  vim.cmd("edit " .. top .. "/loose/Prog.bas")
  local loose = buffer_clients()
  check(#loose == 1 and loose[1].id ~= client.id and loose[1].config.root_dir == top .. "/loose",
    "a file outside any project is served from its own folder")
  local servers = {}
  for _, each in ipairs(vim.lsp.get_active_clients()) do
    servers[each.config.root_dir] = (servers[each.config.root_dir] or 0) + 1
  end
  check(servers[root] == 1 and servers[top .. "/loose"] == 1 and servers[top .. "/names"] == 1,
    "one server a folder, not " .. vim.inspect(servers))

  -- Code page 437 read as such, what the server sees, and written back.
  local umlauts = root .. "/src/UMLAUT.BAS"
  local file = assert(io.open(umlauts, "wb"))
  file:write("SUB Gr\148\225e\r\nEND SUB\r\n")
  file:close()
  vim.cmd("edit " .. umlauts)
  check(vim.bo.fileencoding == "cp437", "a BASIC file is read as cp437, not " .. vim.bo.fileencoding)
  check(vim.api.nvim_buf_get_lines(0, 0, 1, false)[1] == "SUB Größe", "Größe shows as such")
  check(vim.o.fileencodings ~= "cp437", "other files are read as before")
  local symbols = client.request_sync("textDocument/documentSymbol",
    { textDocument = vim.lsp.util.make_text_document_params(0) }, timeout, 0)
  local symbol = symbols and symbols.result and symbols.result[1]
  check(symbol and symbol.name == "Größe", "the server reads Größe, not " .. vim.inspect(symbol))
  vim.api.nvim_buf_set_lines(0, 2, 2, false, { "CALL Größe" })
  vim.cmd("write")
  local written = assert(io.open(umlauts, "rb"))
  check(written:read("*a") == "SUB Gr\148\225e\r\nEND SUB\r\nCALL Gr\148\225e\r\n", "written back as cp437")
  written:close()
  -- Ctrl-] on the name finds its tag: korvex tags writes it in UTF-8, as
  -- the buffer holds it.
  vim.fn.system({ korvex, "tags", "-o", root .. "/tags", root })
  check(vim.v.shell_error == 0, "korvex tags writes the project's tags")
  vim.api.nvim_win_set_cursor(0, { 3, 6 })
  local jumped = pcall(vim.cmd, "normal! \29")
  check(jumped and vim.api.nvim_win_get_cursor(0)[1] == 1, "Ctrl-] on Größe reaches its SUB, not line "
    .. vim.api.nvim_win_get_cursor(0)[1] .. " " .. vim.v.errmsg)
  -- A file's last bytes are written back as read: no line break is added
  -- at its end. (Neovim 0.7 drops a Ctrl-Z after the last one on reading.)
  local ending = root .. "/src/END.BAS"
  file = assert(io.open(ending, "wb"))
  file:write("SUB Ende\r\nEND SUB")
  file:close()
  vim.cmd("edit " .. ending)
  vim.api.nvim_buf_set_lines(0, 0, 1, false, { "SUB Fin" })
  vim.cmd("write")
  written = assert(io.open(ending, "rb"))
  check(written:read("*a") == "SUB Fin\r\nEND SUB", "END.BAS still ends without a line break")
  written:close()
  -- With editors/vim too, a type suffix is part of the word Ctrl-] takes.
  vim.opt.runtimepath:append(vim.fn.fnamemodify(plugin, ":h") .. "/vim")
  vim.cmd("filetype plugin on")
  write(root .. "/src/SUFFIX.BAS", { "FUNCTION Spa\225$ ()", "END FUNCTION", "PRINT Spa\225$" })
  vim.fn.system({ korvex, "tags", "-o", root .. "/tags", root })
  vim.cmd("edit " .. root .. "/src/SUFFIX.BAS")
  vim.api.nvim_win_set_cursor(0, { 3, 6 })
  jumped = pcall(vim.cmd, "normal! \29")
  check(jumped and vim.fn.expand("%:t") == "SUFFIX.BAS" and vim.api.nvim_win_get_cursor(0)[1] == 1,
    "Ctrl-] on Spaß$ reaches its FUNCTION, not line " .. vim.api.nvim_win_get_cursor(0)[1] .. " " .. vim.v.errmsg)
  vim.cmd("edit " .. root .. "/src/NEW.BAS")
  check(vim.bo.fileencoding == "cp437", "a new BASIC file is written as cp437")
  -- The setting off: Neovim's own choice.
  require("korvex").setup({ encoding = false })
  vim.cmd("edit " .. top .. "/loose/UMLAUT.BAS")
  vim.cmd("bwipeout! " .. umlauts)
  vim.cmd("edit " .. umlauts)
  check(vim.bo.fileencoding ~= "cp437", "with encoding false the file is read as 'fileencodings' says")

  vim.lsp.stop_client(vim.lsp.get_active_clients())
  vim.wait(timeout, function() return #vim.lsp.get_active_clients() == 0 end)
end

harness.finish("nvim_plugin_test", run)
