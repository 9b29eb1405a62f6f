#pragma once
// Reads the text form that a data set writes of itself (CF_NDDataSet::Print) back into a data set, so that
// a dump can be edited by hand and built into a binary data-set file again.
//
// The form, line by line (leading blanks are ignored, blank lines too):
//   NDDataSet <name>                  the name is not stored in files and is ignored
//   {
//     StandardUID( table, column, row );
//     Autoupdate( true|false );
//     NDTabelle <label>
//     {
//       conditions( name, name );     optional
//       ID( id );  IsConstant( true|false );  Groesse( number of columns );
//       Spalte <label>
//       {
//         ID( id );  Userdefined( n );  Source_MDB( "" );  Source_Table( "" );  Source_Column( "" );
//         Source_IndexColumn( "" );  Groesse( number of rows );
//         Data
//         {
//           0, "header",             row number, value, "," between rows, an optional // comment
//           1, 42,                    an integer is a long cell
//           2, 1.5                    a number with '.', an exponent, inf or nan is a float cell
//         }                           a text in double quotes (\t \n \r \" \\ escaped) is a text cell
//                                     literal "text" a literal text cell (CellValue::IsLiteral)
//       }
//     }
//   }
// Row numbers must count up from 0, and every "Groesse" must match what follows it.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"

#include <string>

// Fills dataSet (which should be empty) from the text. On failure returns false and sets *line (1-based)
// and *message.
bool ReadNddsText(const std::string& text, NVQ::CF_NDDataSet& dataSet, int* line, std::string* message);
