#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The reference table of the parameters (tests/unit/params/data/param_golden.tsv), kept apart from
// the code's own table: one tab-separated line per id 0..1029. Plain C++, so the hosting tests,
// which do not link the plug-in's code, read it too.
struct GoldenRow
{
    int id;
    std::string name;
    int min, max, type, group, host, nrpn;
};

// The rows of the file at path; none when it is missing or a line does not have eight fields.
inline std::vector<GoldenRow> loadParamGolden(const std::string& path)
{
    std::ifstream in(path);
    std::vector<GoldenRow> rows;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t'))
            f.push_back(field);
        if (f.size() != 8)
            return {};
        rows.push_back({ std::stoi(f[0]), f[1], std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]),
                         std::stoi(f[5]), std::stoi(f[6]), std::stoi(f[7]) });
    }
    return rows;
}
