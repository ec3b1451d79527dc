-- Neovim's own LSP client against korvex lsp on a fixture project: the
-- outline, a jump from a CALL to a SUB in an include file found in the
-- include directory, the hover text of a FUNCTION, the link of an include
-- line, the warning for a missing include (gone once the file appears),
-- the references of the SUB (none in a string, a comment, a longer name or
-- a variable of its name), completion through the include file (also of a
-- name typed in other letters, and a DEF FN's written with a blank after
-- its FN typed without it), a rename across both files,
-- and the outline after an edit. Run by tests/lsp/CMakeLists.txt as
--   nvim --headless -u NONE -i NONE -n -c "luafile nvim_test.lua"
-- with KORVEX naming the executable; exits 0 when every check holds.
local korvex = assert(os.getenv("KORVEX"), "KORVEX names the korvex executable")
local here = vim.fn.fnamemodify(debug.getinfo(1, "S").source:sub(2), ":h")
local harness = dofile(here .. "/nvim_harness.lua")
local check, write, timeout = harness.check, harness.write, harness.timeout

local function run()
  local root = vim.fn.tempname()
  vim.fn.mkdir(root .. "/INC", "p")
  write(root .. "/MAIN.BAS", {
    '$INCLUDE "UTIL.INC"',
    '$INCLUDE "MISSING.INC"',
    "CALL Hello(1)",
    "PRINT Total(2)",
    "FUNCTION Total% (a) STATIC PUBLIC",
    "  Total% = a",
    "END FUNCTION",
    "Hello 2: PRINT \"Hello\"; HelloThere ' Hello",
    "CALL Hel",
    "CALL hEL",
    "y = fnh",
    "hello = 3: PRINT hello",
  })
  write(root .. "/INC/UTIL.INC", { "SUB Hello (n%)", "  PRINT n%", "END SUB", "DEF FN Half (x) = x / 2" })

  local ready = false
  local id = vim.lsp.start_client({
    name = "korvex",
    cmd = { korvex, "lsp" },
    root_dir = root,
    workspace_folders = { { uri = vim.uri_from_fname(root), name = "fixture" } },
    init_options = { includeDirectory = "C:\\INC\\" },
    on_init = function() ready = true end,
  })
  check(id ~= nil, "the client starts")
  check(vim.wait(timeout, function() return ready end), "initialize is answered")
  vim.cmd("edit " .. root .. "/MAIN.BAS")
  local buf = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buf, id)
  local client = vim.lsp.get_client_by_id(id)
  local document = { textDocument = vim.lsp.util.make_text_document_params(buf) }

  local function request(method, params)
    local answer = client.request_sync(method, params, timeout, buf)
    return answer and answer.result
  end
  local function names()
    local found = {}
    for _, symbol in ipairs(request("textDocument/documentSymbol", document) or {}) do
      table.insert(found, symbol.name)
    end
    return table.concat(found, ",")
  end
  local function at(line, character)
    return { textDocument = document.textDocument, position = { line = line, character = character } }
  end

  check(names() == "Total%", "the outline is Total%, not " .. names())

  local hover = request("textDocument/hover", at(3, 7))
  local text = hover and hover.contents and hover.contents.value or ""
  check(text:find("Type      : FUNCTION", 1, true) and text:find("Variables : STATIC", 1, true)
    and text:find("Accessible: PUBLIC", 1, true), "the hover shows the details, not " .. text)

  local links = request("textDocument/documentLink", document) or {}
  check(#links == 1 and links[1].target == vim.uri_from_fname(root .. "/INC/UTIL.INC") and links[1].range.start.line == 0,
    "one link, to INC/UTIL.INC")

  check(vim.wait(timeout, function() return #vim.diagnostic.get(buf) == 1 end), "one warning")
  local warning = vim.diagnostic.get(buf)[1] or {}
  check(warning.message == "include file not found: MISSING.INC" and warning.severity == vim.diagnostic.severity.WARN
    and warning.lnum == 1, "the warning for MISSING.INC")

  -- The jump, as the user makes it.
  vim.api.nvim_win_set_cursor(0, { 3, 6 })
  vim.lsp.buf.definition()
  check(vim.wait(timeout, function() return vim.api.nvim_buf_get_name(0):match("UTIL%.INC$") ~= nil end),
    "the jump opens INC/UTIL.INC")
  local cursor = vim.api.nvim_win_get_cursor(0)
  check(cursor[1] == 1 and cursor[2] == 4, "the jump lands on Hello")
  vim.cmd("buffer " .. buf)

  -- The references, as the user asks for them: into the quickfix list.
  vim.api.nvim_win_set_cursor(0, { 3, 6 })
  vim.lsp.buf.references()
  check(vim.wait(timeout, function() return #vim.fn.getqflist() > 0 end), "references fill the quickfix list")
  local found = {}
  for _, item in ipairs(vim.fn.getqflist()) do
    table.insert(found, vim.fn.fnamemodify(vim.fn.bufname(item.bufnr), ":t") .. ":" .. item.lnum .. ":" .. item.col)
  end
  table.sort(found)
  check(table.concat(found, " ") == "MAIN.BAS:3:6 MAIN.BAS:8:1 UTIL.INC:1:5",
    "the references of Hello, not " .. table.concat(found, " "))
  vim.cmd("cclose")

  -- Completion, through the client's own handling of the items: what is
  -- offered where the line ends in the letters typed.
  local function offered(line, typed, shown)
    local character = #vim.api.nvim_buf_get_lines(buf, line, line + 1, false)[1]
    local completion = request("textDocument/completion", at(line, character))
    local words = {}
    for _, item in ipairs(vim.lsp.util.text_document_completion_list_to_complete_items(completion, typed)) do
      table.insert(words, shown(item))
    end
    return table.concat(words, ",")
  end
  local function word(item) return item.word end
  local hello = offered(8, "Hel", function(item) return item.word .. " " .. item.menu end)
  check(hello == "Hello SUB (n%) in UTIL.INC", "completion offers Hello, not " .. hello)
  -- Typed in other letters, it is offered too: 0.7 keeps only what begins
  -- with the letters typed as they are; so is a DEF FN written with a
  -- blank after its FN, typed without it.
  for _, case in ipairs({ { 9, "hEL", "hELlo" }, { 10, "fnh", "fnhalf" } }) do
    local words = offered(case[1], case[2], word)
    check(words == case[3], "completion of " .. case[2] .. " offers " .. case[3] .. ", not " .. words)
  end

  -- The rename, as the user makes it: both files change, the string and the comment do not.
  vim.api.nvim_win_set_cursor(0, { 3, 6 })
  vim.lsp.buf.rename("Greet")
  check(vim.wait(timeout, function() return vim.api.nvim_buf_get_lines(buf, 2, 3, false)[1] == "CALL Greet(1)" end),
    "the rename changes the CALL")
  check(vim.api.nvim_buf_get_lines(buf, 7, 8, false)[1] == "Greet 2: PRINT \"Hello\"; HelloThere ' Hello",
    "the rename changes the call without CALL and leaves the rest")
  check(vim.api.nvim_buf_get_lines(buf, 11, 12, false)[1] == "hello = 3: PRINT hello", "the rename leaves the variable")
  local util = vim.fn.bufnr(root .. "/INC/UTIL.INC")
  check(util > 0 and vim.api.nvim_buf_get_lines(util, 0, 1, false)[1] == "SUB Greet (n%)", "the rename changes the SUB")

  vim.api.nvim_buf_set_lines(buf, 7, 7, false, { "SUB Added", "END SUB" })
  check(vim.wait(timeout, function() return names() == "Total%,Added" end, 100), "the outline after the edit")

  write(root .. "/MISSING.INC", { "SUB Found" })
  check(vim.wait(timeout, function() return #vim.diagnostic.get(buf) == 0 end, 100), "the warning goes")

  client.stop()
  vim.wait(timeout, function() return client.is_stopped() end)
end

harness.finish("nvim_test", run)
