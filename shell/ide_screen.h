// Recognising the BASIC IDE on screen at a pop-up: its menu bar, the file in
// its editor and whether that file changed; when it is not there, the
// program says so and offers to quit.
#pragma once

#include "shell/state.h"
#include "toolkit/toolkit.h"

namespace shell {

constexpr std::string_view NotTheIdeTitle = " INFORMATION ";
constexpr std::string_view NotTheIdeLine = "KVX only runs in PowerBASIC's IDE. Start PB.EXE first!";
constexpr std::string_view QuitQuestion = "Or do you want to quit KVX ?";

// -1 when the IDE is on screen, with EditorFileName, EditorModified and
// EditorMarker read from it; 0 when not, after the question, a Yes having set
// RemoveRequested.
int CheckIdeScreen(toolkit::Toolkit& tk, State& state);

}  // namespace shell
