#pragma once
// The fields of a parameter record as vsr names, shows and changes them.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/params.hpp"

namespace vessantor::cli {

struct ShownValue {
    std::string value;  // what `set` reads back, where the field can be set
    std::string note;   // the program's own text for the field, and more
};

struct FieldSpec {
    std::string_view name;
    // nullptr for fields that are not shown (`screen` only sets others).
    ShownValue (*show)(const FractalParams&);
    // Changes the field through the engine's setters and returns "" or what
    // is wrong with the value; nullptr for the fields that Draw owns.
    std::string (*assign)(FractalEngine&, std::string_view value);
};

const FieldSpec* FindField(std::string_view name);

// The names `set` and `new` accept, in record order.
std::vector<std::string_view> SettableFieldNames();

// Every field, one "name = value" line each.
void ShowRecord(const FractalParams& params, std::ostream& out);

// "name=value": "" when the engine took it, otherwise the message for the user.
std::string ApplyAssignment(FractalEngine& engine, std::string_view assignment);

}  // namespace vessantor::cli
