// A row's name in a table of cases, made fit for a test's name: letters and
// digits kept, a sign before a number spelt out, anything else one
// underscore.
#pragma once

#include <cctype>
#include <string>

inline std::string test_name(const std::string& text)
{
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        bool sign = (c == '-' || c == '+') && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])));
        if (std::isalnum(c))
            name += static_cast<char>(c);
        else if (sign)
            name += c == '-' ? "minus" : "plus";
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}
