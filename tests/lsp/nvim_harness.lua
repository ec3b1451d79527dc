-- What the headless Neovim tests share: checks that note their failures,
-- fixture files, and the end, which quits Neovim with a status of 0 only
-- when every check held. Loaded with dofile beside the test.
local harness = { timeout = 10000, failures = {} }

function harness.check(holds, what)
  if not holds then table.insert(harness.failures, what) end
end

-- Writes lines with CR LF ends, making the file's folder first.
function harness.write(path, lines)
  vim.fn.mkdir(vim.fn.fnamemodify(path, ":h"), "p")
  local file = assert(io.open(path, "wb"))
  file:write(table.concat(lines, "\r\n") .. "\r\n")
  file:close()
end

-- Runs the test, reports its failures on standard error, each after the
-- test's name, and quits.
function harness.finish(name, run)
  local ok, error = pcall(run)
  if not ok then harness.check(false, "error: " .. tostring(error)) end
  if #harness.failures > 0 then
    io.stderr:write(name .. ": " .. table.concat(harness.failures, "\n" .. name .. ": ") .. "\n")
    vim.cmd("cquit 1")
  end
  vim.cmd("qall!")
end

return harness
