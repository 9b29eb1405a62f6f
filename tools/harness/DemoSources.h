#pragma once
// The bundled menu's sources (demo/frontend): the project text and the data set's text form.
extern const char kDemoProjectText[];
extern const char kDemoDataSetText[];
