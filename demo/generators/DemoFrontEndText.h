#pragma once
// The menu's project text from its fragments: each fragment is project text that may use the templates
// below and may end with a "@hierarchy" section; the fragments are joined in order, the templates expanded,
// every fragment's hierarchy lines collected into one final "Hierarchie" block, and the project's closing
// brace added. The first fragment opens the project.
//
// Templates (one line each; a text in double quotes is one word):
//   @button <id> <name> <x> <y> "<label>" <script> [<device>,<code>,<state>=<script>]...
//       a focusable text with the focus gained and lost handlers and the confirm {4,1,2} handler; each extra
//       event starts its script. Uses ids id .. id + 3 + extras.
//   @row <id> <name> <y> "<label>" <cell> <left script> <right script> [at=<label x>,<value x>,<width>]
//        [<device>,<code>,<state>=<script>]...
//       a value row: the label and the focusable value text showing the cell, stepped on the left and right
//       key releases {4,11,1} and {4,12,1}; the label at x 40 and the value at 250, 200 wide, unless "at="
//       places them. The value is <name>, the label <name>_Label. Uses ids id .. id + 5 + extras.
//   @result <id> <row> <y>
//       a results row: place, name, total time and best lap of results table row <row>. Uses ids id .. id
//       + 3.
#include "demo/generators/DemoEmbeddedSources.h"

#include <string>
#include <vector>

// False with "file:line: message" in *error.
bool ExpandFrontEndText(const std::vector<DemoEmbeddedSource>& fragments, std::string* text,
                        std::string* error);
