#pragma once
// Registers the class token and keywords of every front-end class, so that they all exist before a project
// text is tokenised. The player's load and the tools call it; the order of the list fixes the keyword types.
namespace NVQ {
void RegisterAllKeywords();
} // namespace NVQ
