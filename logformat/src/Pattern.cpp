#include "logformat/Pattern.h"

#include "logformat/FormatError.h"

namespace logformat {

namespace {

[[noreturn]] void invalid(std::string_view pattern, const char* why) {
    throw FormatError(InvalidPattern, quoteForMessage(pattern) + " " + why);
}

} // namespace

Pattern::Pattern(std::string_view pattern) {
    std::vector<Token> tokens;
    auto addSet = [&](const CharSet& set) {
        m_sets.push_back(set);
        tokens.push_back({Kind::Set, 0, std::uint32_t(m_sets.size() - 1)});
    };
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i++];
        switch (c) {
        case '*':
            if (tokens.empty() || tokens.back().kind != Kind::Star)
                tokens.push_back({Kind::Star});
            break;
        case '?':
            tokens.push_back({Kind::Any});
            break;
        case '#': {
            CharSet digits{};
            for (unsigned d = '0'; d <= '9'; ++d)
                digits[d >> 6] |= std::uint64_t(1) << (d & 63);
            addSet(digits);
            break;
        }
        case '[': {
            std::size_t close = pattern.find(']', i);
            if (close == std::string_view::npos)
                invalid(pattern, "has a \"[\" without its \"]\"");
            std::string_view list = pattern.substr(i, close - i);
            i = close + 1;
            if (list.empty())
                break; // "[]" stands for no character at all
            if (list == "!") {
                tokens.push_back({Kind::Literal, '!'});
                break;
            }
            bool negate = list.front() == '!';
            if (negate)
                list.remove_prefix(1);
            CharSet set{};
            for (std::size_t k = 0; k < list.size(); ++k) {
                unsigned lo = static_cast<unsigned char>(list[k]);
                unsigned hi = lo;
                if (k + 2 < list.size() && list[k + 1] == '-') {
                    hi = static_cast<unsigned char>(list[k + 2]);
                    k += 2;
                    if (hi < lo)
                        invalid(pattern, "has a range whose ends are in the wrong order");
                }
                for (unsigned b = lo; b <= hi; ++b)
                    set[b >> 6] |= std::uint64_t(1) << (b & 63);
            }
            if (negate)
                for (auto& word : set)
                    word = ~word;
            addSet(set);
            break;
        }
        default:
            tokens.push_back({Kind::Literal, static_cast<std::uint8_t>(c)});
            break;
        }
    }
    std::size_t t = 0;
    while (t < tokens.size() && tokens[t].kind == Kind::Literal)
        m_prefix += char(tokens[t++].byte);
    m_rest.assign(tokens.begin() + std::ptrdiff_t(t), tokens.end());
    m_prefixThenStar = m_rest.size() == 1 && m_rest.front().kind == Kind::Star;
}

bool Pattern::matchOne(const Token& token, unsigned char c) const noexcept {
    switch (token.kind) {
    case Kind::Literal:
        return token.byte == c;
    case Kind::Any:
        return true;
    case Kind::Set:
        return inSet(m_sets[token.set], c);
    case Kind::Star:
        break;
    }
    return false;
}

bool Pattern::matches(std::string_view text) const noexcept {
    // An empty view may hold no storage at all: compare through the view, never a null pointer.
    if (!text.starts_with(m_prefix))
        return false;
    if (m_prefixThenStar)
        return true;
    return matchTokens(text, m_prefix.size());
}

// Every token but "*" takes exactly one character, so on a mismatch it is enough to let the
// latest "*" take one character more: earlier stars never need to give anything back.
bool Pattern::matchTokens(std::string_view text, std::size_t from) const noexcept {
    std::size_t t = 0, p = from;
    std::size_t starToken = SIZE_MAX, starText = 0;
    while (p < text.size()) {
        if (t < m_rest.size() && m_rest[t].kind == Kind::Star) {
            starToken = t++;
            starText = p;
        } else if (t < m_rest.size() && matchOne(m_rest[t], static_cast<unsigned char>(text[p]))) {
            ++t;
            ++p;
        } else if (starToken != SIZE_MAX) {
            t = starToken + 1;
            p = ++starText;
        } else {
            return false;
        }
    }
    while (t < m_rest.size() && m_rest[t].kind == Kind::Star)
        ++t;
    return t == m_rest.size();
}

bool like(std::string_view text, std::string_view pattern) {
    return Pattern(pattern).matches(text);
}

} // namespace logformat
