#pragma once
// For tests only; the game never calls this. Empties the token table and clears the once-per-run flag of
// Tokenize, so that a test can tokenise more than one text. The keyword map, the symbol trie and the keyword
// type counter stay, since classes keep the types they registered in static words.
namespace NVQ {
void ResetTokenizerForTests();
} // namespace NVQ
