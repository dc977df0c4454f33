#pragma once
// A field of a dataset by a name written in the code: the records of a list are encoded,
// decoded and repaired one after the other, each asking for the same dozen names, so the
// field number found for a dataset and a name is remembered and only checked again.

class Dataset;
class Field;

// The field of the name (matched as Dataset::fieldByName matches it); raises as
// fieldByName does when the dataset has no such field. The name must stay valid for the
// run (a literal).
Field& FieldNamed(Dataset& t, const char* name);
// The same, or null when the dataset has no such field (as Dataset::findField).
Field* FindFieldNamed(Dataset& t, const char* name);
