// A row's name in a table of cases, made fit for a test's name: letters and
// digits kept, a sign spelt out, anything else one underscore.
#pragma once

#include <cctype>
#include <string>

inline std::string test_name(const std::string& text)
{
    std::string name;
    for (unsigned char c : text) {
        if (std::isalnum(c))
            name += static_cast<char>(c);
        else if (c == '-')
            name += "minus";
        else if (c == '+')
            name += "plus";
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}
