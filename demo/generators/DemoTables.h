#pragma once
// Sparse table sources: the data set's text form (as "ndds dump" prints it) where rows may be left out
// (a missing row is an empty cell of row 0's type: "" or 0) and "Groesse" lines may be left out (they are
// counted). Several sources make one data set; a table id may appear only once.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"

#include <string>
#include <vector>

struct SparseSource {
    std::string name; // for messages
    std::string text;
};

// Expands the sources into the complete text form. False with "file:line: message" in *error.
bool ExpandSparseTables(const std::vector<SparseSource>& sources, std::string* text, std::string* error);
// Expands and builds the data-set file's bytes; *text receives the expanded text. False with
// "file:line: message".
bool BuildSparseTables(const std::vector<SparseSource>& sources, std::string* bytes, std::string* text,
                       std::string* error);

// The bytes of the data set's file.
bool DataSetBytes(NVQ::CF_NDDataSet& dataSet, std::string* bytes);
