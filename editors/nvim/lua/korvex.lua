-- korvex lsp for BASIC buffers: one server for each project folder, started
-- through vim.lsp.start_client, which Neovim 0.7 has (vim.lsp.start came
-- with 0.8); the buffers read and written in the code page the server reads.
local M = {}

-- The names of BASIC files, in any letter case.
M.patterns = { "*.[Bb][Aa][Ss]", "*.[Bb][Ii]", "*.[Ii][Nn][Cc]" }

M.config = {
  cmd = { "korvex", "lsp" },
  -- A folder holding one of these is a project's root; without one, the
  -- buffer's own folder is.
  root_markers = { ".git", ".hg", ".svn" },
  -- The server's settings, as DOS paths (C:\INC is the folder INC of the
  -- project) or folders of this machine; nil leaves the server's default.
  include_directory = nil,
  header_directory = nil,
  dialect = nil, -- "pb" or "qb"
  -- What BASIC files are read and written as: the code page the server
  -- reads them in. false leaves it to 'fileencodings'.
  encoding = "cp437",
}

-- The client of each root folder.
local clients = {}

function M.setup(options)
  M.config = vim.tbl_extend("force", M.config, options or {})
end

-- 'fileencodings' while a BASIC file is read, put back once it is.
local kept_encodings

-- Before a BASIC file is read: it is read as the encoding alone.
function M.before_read()
  if not M.config.encoding then return end
  kept_encodings = kept_encodings or vim.o.fileencodings
  vim.o.fileencodings = M.config.encoding
end

function M.after_read()
  if kept_encodings then vim.o.fileencodings = kept_encodings end
  kept_encodings = nil
end

-- A new BASIC file is written in the encoding.
function M.new_file(buf)
  if M.config.encoding then vim.bo[buf].fileencoding = M.config.encoding end
end

-- The root folder for a file: the nearest folder upwards holding a marker.
function M.root(file)
  local folder = vim.fn.fnamemodify(file, ":p:h")
  local start = folder
  while true do
    for _, marker in ipairs(M.config.root_markers) do
      if vim.loop.fs_stat(folder .. "/" .. marker) then return folder end
    end
    local parent = vim.fn.fnamemodify(folder, ":h")
    if parent == folder then return start end
    folder = parent
  end
end

local function settings()
  local config = M.config
  local options = {
    includeDirectory = config.include_directory,
    headerDirectory = config.header_directory,
    dialect = config.dialect,
  }
  return next(options) and options or nil
end

local function start(root)
  return vim.lsp.start_client({
    name = "korvex",
    cmd = M.config.cmd,
    root_dir = root,
    workspace_folders = { { uri = vim.uri_from_fname(root), name = vim.fn.fnamemodify(root, ":t") } },
    init_options = settings(),
  })
end

-- Attaches the buffer to its root's server, starting it first if need be,
-- and lets Ctrl-X Ctrl-O complete through it. Answers the client's id, or
-- nil when no server could be started.
function M.attach(buf)
  local file = vim.api.nvim_buf_get_name(buf)
  if file == "" or vim.bo[buf].buftype ~= "" then return nil end
  local root = M.root(file)
  local id = clients[root]
  -- A client still starting counts: client_is_stopped says so of it in 0.7.
  local client = id and vim.lsp.get_client_by_id(id)
  if not client or client.is_stopped() then
    id = start(root)
    clients[root] = id
  end
  if id and not vim.lsp.buf_is_attached(buf, id) then vim.lsp.buf_attach_client(buf, id) end
  if id then vim.bo[buf].omnifunc = "v:lua.vim.lsp.omnifunc" end
  return id
end

return M
