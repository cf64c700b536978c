#include "core/Glob.h"

#include "core/CaseFold.h"
#include "core/RuleError.h"
#include "core/Utf8.h"

#include <algorithm>

namespace {

// The [:name:] classes, in the C locale's sense: only ASCII characters belong to them.
struct NamedClass {
    const char* name;
    bool (*contains)(char32_t);
};

bool Upper(char32_t c) {
    return c >= 'A' && c <= 'Z';
}
bool Lower(char32_t c) {
    return c >= 'a' && c <= 'z';
}
bool Digit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool Alpha(char32_t c) {
    return Upper(c) || Lower(c);
}
bool Punct(char32_t c) {
    return c > 0x20 && c < 0x7F && !Alpha(c) && !Digit(c);
}

const NamedClass Classes[] = {
    {"alnum", [](char32_t c) { return Alpha(c) || Digit(c); }},
    {"alpha", Alpha},
    {"blank", [](char32_t c) { return c == ' ' || c == '\t'; }},
    {"cntrl", [](char32_t c) { return c < 0x20 || c == 0x7F; }},
    {"digit", Digit},
    {"graph", [](char32_t c) { return c > 0x20 && c < 0x7F; }},
    {"lower", Lower},
    {"print", [](char32_t c) { return c >= 0x20 && c < 0x7F; }},
    {"punct", Punct},
    {"space", [](char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }},
    {"upper", Upper},
    {"xdigit",
     [](char32_t c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }},
};
uint32_t ClassBit(const char* name) {
    for (size_t i = 0; i < std::size(Classes); ++i)
        if (std::string_view(Classes[i].name) == name)
            return uint32_t{1} << i;
    return 0;
}

// The character at text[at] and its length: a UTF-8 sequence, else one byte as RawByte + byte.
char32_t CharAt(std::string_view text, size_t at, size_t& length) {
    char32_t point = 0;
    length = Utf8Sequence(text, at, point);
    if (length != 0)
        return point;
    length = 1;
    return RawByte + static_cast<unsigned char>(text[at]);
}

// Reads a pattern from left to right into tokens.
class Reader {
public:
    Reader(std::string_view pattern, NameRules rules) : text_(pattern), rules_(rules) {}

    GlobPattern Read() {
        while (at_ < text_.size())
            ReadOne();
        return std::move(out_);
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw RuleError("exclusion pattern '" + std::string(text_) + "' " + why);
    }

    bool Escapes(char32_t c) const { return c == '\\' && rules_.backslash == Backslash::InName; }

    char32_t Next() {
        size_t length = 0;
        const char32_t c = CharAt(text_, at_, length);
        at_ += length;
        return c;
    }

    // The character as the pattern means it: folded where case does not count, and "\" as "/"
    // where it separates.
    char32_t Meant(char32_t c) const {
        if (c == '\\' && rules_.backslash == Backslash::Separator)
            return '/';
        return rules_.letterCase == LetterCase::Ignored && c < RawByte ? FoldedCodePoint(c) : c;
    }

    void Add(GlobToken::Kind kind, char32_t point = 0, uint32_t index = 0) {
        out_.tokens.push_back({kind, point, index});
    }

    void ReadOne() {
        const char32_t c = Next();
        if (Escapes(c) && at_ < text_.size())
            Add(GlobToken::Char, Meant(Next()));
        else if (c == '*')
            ReadStars();
        else if (c == '?')
            Add(GlobToken::AnyChar);
        else if (c == '[')
            ReadSet();
        else
            Add(GlobToken::Char, Meant(c));
    }

    void ReadStars() {
        size_t stars = 1;
        while (at_ < text_.size() && text_[at_] == '*') {
            ++stars;
            ++at_;
        }
        Add(stars == 1 ? GlobToken::Star : GlobToken::GlobStar);
    }

    // One member of a set: a character, escaped or not.
    char32_t Member() {
        const char32_t c = Next();
        if (Escapes(c) && at_ < text_.size())
            return Meant(Next());
        return Meant(c);
    }

    void ReadSet() {
        GlobSet set;
        if (at_ < text_.size() && (text_[at_] == '!' || text_[at_] == '^')) {
            set.negated = true;
            ++at_;
        }
        for (bool first = true;; first = false) {
            if (at_ >= text_.size())
                Fail("has a '[' without a ']' to close it");
            if (text_[at_] == ']' && !first) {
                ++at_;
                break;
            }
            if (text_.substr(at_, 2) == "[:")
                ReadClass(set);
            else if (text_.substr(at_, 2) == "[." || text_.substr(at_, 2) == "[=")
                Fail("has '" + std::string(text_.substr(at_, 2)) +
                     "', which this program does not take: name the characters themselves");
            else
                ReadRange(set);
        }
        if (rules_.letterCase == LetterCase::Ignored && (set.classes & ClassBit("upper")))
            set.classes |= ClassBit("alpha"); // the text's capitals are folded to small letters
        Add(GlobToken::Set, 0, static_cast<uint32_t>(out_.sets.size()));
        out_.sets.push_back(std::move(set));
    }

    void ReadClass(GlobSet& set) {
        const size_t end = text_.find(":]", at_ + 2);
        if (end == std::string_view::npos)
            Fail("has a '[' without a ']' to close it");
        const std::string name(text_.substr(at_ + 2, end - at_ - 2));
        const uint32_t bit = name.empty() ? 0 : ClassBit(name.c_str());
        if (bit == 0)
            Fail("names the class [:" + name + ":], which does not exist");
        set.classes |= bit;
        at_ = end + 2;
    }

    // A character, or a range "a-z"; a "-" just before the closing "]" stands for itself.
    void ReadRange(GlobSet& set) {
        const size_t from = at_;
        const char32_t low = Member();
        const bool range = at_ + 1 < text_.size() && text_[at_] == '-' && text_[at_ + 1] != ']';
        if (!range) {
            set.ranges.emplace_back(low, low);
            return;
        }
        ++at_;
        const char32_t high = Member();
        if (high < low)
            Fail("has the range '" + std::string(text_.substr(from, at_ - from)) + "' backwards");
        set.ranges.emplace_back(low, high);
    }

    std::string_view text_;
    NameRules rules_;
    size_t at_ = 0;
    GlobPattern out_;
};

bool Wild(const GlobToken& token) {
    return token.kind != GlobToken::Char;
}

void SetBit(uint64_t* words, size_t i) {
    words[i / 64] |= uint64_t{1} << (i % 64);
}

bool HasBit(const uint64_t* words, size_t i) {
    return (words[i / 64] >> (i % 64)) & 1;
}

// next = the states of now that accept the character, moved on by one, and those that stay.
void Step(const uint64_t* now, const uint64_t* accept, const uint64_t* stay, uint64_t* next,
          size_t words) {
    uint64_t carry = 0;
    for (size_t w = 0; w < words; ++w) {
        const uint64_t moved = now[w] & accept[w];
        next[w] = (moved << 1) | carry | (now[w] & stay[w]);
        carry = moved >> 63;
    }
}

// Moves each state on without a character, by one (skip1) or by three (skip3), once.
void Skip(uint64_t* s, const uint64_t* skip1, const uint64_t* skip3, size_t words) {
    uint64_t carry1 = 0, carry3 = 0;
    for (size_t w = 0; w < words; ++w) {
        const uint64_t one = s[w] & skip1[w], three = s[w] & skip3[w];
        s[w] |= (one << 1) | carry1 | (three << 3) | carry3;
        carry1 = one >> 63;
        carry3 = three >> 61;
    }
}

bool NoBit(const uint64_t* words, size_t n) {
    return std::all_of(words, words + n, [](uint64_t w) { return w == 0; });
}

} // namespace

bool GlobSet::Contains(char32_t point) const {
    if (point == '/')
        return false;
    const auto member = [&] {
        for (const auto& [low, high] : ranges)
            if (point >= low && point <= high)
                return true;
        for (size_t i = 0; i < std::size(Classes); ++i)
            if ((classes >> i & 1) && Classes[i].contains(point))
                return true;
        return false;
    };
    return member() != negated;
}

GlobPattern ReadGlob(std::string_view pattern, NameRules rules) {
    return Reader(pattern, rules).Read();
}

void MarkAnyFolders(GlobPattern& pattern) {
    std::vector<GlobToken>& tokens = pattern.tokens;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const bool afterSlash =
            i == 0 || tokens[i - 1].IsChar('/') || tokens[i - 1].kind == GlobToken::FolderEnd;
        if (tokens[i].kind == GlobToken::GlobStar && afterSlash && i + 1 < tokens.size() &&
            tokens[i + 1].IsChar('/')) {
            tokens[i + 1].kind = GlobToken::FolderEnd;
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                          GlobToken{GlobToken::AnyFolders});
            i += 2;
        }
    }
}

std::string TokensText(const std::vector<GlobToken>& tokens, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) {
        if (tokens[i].point >= RawByte)
            text += static_cast<char>(tokens[i].point - RawByte);
        else
            AppendUtf8(text, tokens[i].point);
    }
    return text;
}

std::string_view MatchKey(std::string_view text, NameRules rules, std::string& scratch) {
    if (rules.letterCase == LetterCase::Counts && rules.backslash == Backslash::InName)
        return text;
    const bool fold = rules.letterCase == LetterCase::Ignored;
    const bool slash = rules.backslash == Backslash::Separator;
    const auto ascii = [&](char c) {
        return slash && c == '\\'             ? '/'
               : fold && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                                              : c;
    };
    if (IsAscii(text)) { // most names: the same length, each byte on its own
        scratch.assign(text);
        std::transform(scratch.begin(), scratch.end(), scratch.begin(), ascii);
        return scratch;
    }
    scratch.clear();
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        const char32_t c = CharAt(text, at, length);
        if (c < 0x80)
            scratch += ascii(static_cast<char>(c));
        else if (c >= RawByte || !fold)
            scratch.append(text.substr(at, length));
        else
            AppendUtf8(scratch, FoldedCodePoint(c));
        at += length;
    }
    return scratch;
}

GlobMatcher::GlobMatcher(GlobPattern pattern) : pattern_(std::move(pattern)) {
    const std::vector<GlobToken>& tokens = pattern_.tokens;
    const auto literal = [](const GlobToken& t) { return !Wild(t) && t.point < RawByte; };
    while (first_ < tokens.size() && literal(tokens[first_]))
        ++first_;
    last_ = tokens.size();
    while (last_ > first_ && literal(tokens[last_ - 1]))
        --last_;
    head_ = TokensText(tokens, 0, first_);
    tail_ = TokensText(tokens, last_, tokens.size());
    for (size_t i = first_, longest = 0; i < last_;) {
        size_t end = i;
        while (end < last_ && !Wild(tokens[end]))
            ++end;
        if (end - i > longest) {
            longest = end - i;
            run_ = TokensText(tokens, i, end);
        }
        i = end + 1;
    }
    MakeAutomaton();
}

void GlobMatcher::MakeAutomaton() {
    const std::vector<GlobToken>& tokens = pattern_.tokens;
    const size_t n = last_ - first_;
    // Tokens that always take exactly one character; a FolderEnd may be passed over.
    const auto fixed = [&](size_t i) { return tokens[first_ + i].kind < GlobToken::FolderEnd; };
    while (fixedHead_ < n && fixed(fixedHead_))
        ++fixedHead_;
    while (fixedTail_ < n && fixed(n - 1 - fixedTail_))
        ++fixedTail_;
    words_ = n / 64 + 1;
    accept_.assign(128 * words_, 0);
    stay_.assign(128 * words_, 0);
    for (char32_t c = 0; c < 128; ++c)
        Masks(c, &accept_[c * words_], &stay_[c * words_]);
    skip1_.assign(words_, 0);
    skip3_.assign(words_, 0);
    // Each star may match nothing, and AnyFolders may pass over its folders: the states reached
    // without a character. (Only the start of AnyFolders skips them: once the GlobStar after it
    // has taken a character, a FolderEnd has to follow.) Each Skip goes one step further along
    // every such path, so the longest path says how many Skips reach them all.
    std::vector<size_t> steps(n + 1, 0);
    for (size_t i = n; i-- > 0;) {
        const GlobToken::Kind kind = tokens[first_ + i].kind;
        if (kind >= GlobToken::Star) {
            SetBit(skip1_.data(), i);
            steps[i] = 1 + steps[i + 1];
        }
        if (kind == GlobToken::AnyFolders) {
            SetBit(skip3_.data(), i);
            steps[i] = std::max(steps[i], 1 + steps[i + 3]);
        }
        skips_ = std::max(skips_, steps[i]);
    }
}

void GlobMatcher::Masks(char32_t c, uint64_t* accept, uint64_t* stay) const {
    const bool slash = c == '/';
    for (size_t i = 0; i < last_ - first_; ++i) {
        const GlobToken& t = pattern_.tokens[first_ + i];
        const bool moves = (t.kind == GlobToken::Char && c == t.point) ||
                           (t.kind == GlobToken::AnyChar && !slash) ||
                           (t.kind == GlobToken::Set && pattern_.sets[t.index].Contains(c)) ||
                           (t.kind == GlobToken::FolderEnd && slash);
        const bool stays = (t.kind == GlobToken::Star && !slash) || t.kind == GlobToken::GlobStar;
        if (moves)
            SetBit(accept, i);
        if (stays)
            SetBit(stay, i);
    }
}

bool GlobMatcher::Matches(std::string_view key) const {
    if (key.size() < head_.size() + tail_.size() || !key.starts_with(head_) ||
        !key.ends_with(tail_))
        return false;
    const std::string_view middle =
        key.substr(head_.size(), key.size() - head_.size() - tail_.size());
    return middle.find(run_) != std::string_view::npos && FixedEndsMayMatch(middle) &&
           MatchesMiddle(middle);
}

// The first fixedHead_ tokens take the first characters one each, and the last fixedTail_ the
// last: where those are ASCII bytes (one character each), the masks say at once whether they
// can. Most names fail a pattern such as "*.[oa]" here.
bool GlobMatcher::FixedEndsMayMatch(std::string_view middle) const {
    const size_t n = last_ - first_;
    if (middle.size() < std::max(fixedHead_, fixedTail_))
        return false; // too few bytes, so too few characters
    const auto takes = [&](size_t token, unsigned char byte) {
        return byte >= 0x80 || HasBit(&accept_[byte * words_], token);
    };
    for (size_t i = 0; i < fixedHead_; ++i)
        if (static_cast<unsigned char>(middle[i]) >= 0x80)
            break; // a character of more bytes: the automaton tells
        else if (!takes(i, static_cast<unsigned char>(middle[i])))
            return false;
    for (size_t i = 0; i < fixedTail_; ++i) {
        const auto byte = static_cast<unsigned char>(middle[middle.size() - 1 - i]);
        if (byte >= 0x80)
            break;
        if (!takes(n - 1 - i, byte))
            return false;
    }
    return true;
}

bool GlobMatcher::MatchesMiddle(std::string_view middle) const {
    // Most patterns have fewer than 64 tokens: one word, whose loops the compiler can drop.
    return words_ == 1 ? Run<1>(middle) : Run<0>(middle);
}

// A Thompson automaton over the tokens first_..last_, one bit a state: state i waits at token
// i, state n is the match. Each character moves every live state at once, so nothing is tried
// twice. Fixed is the number of words when known here, else 0 for words_.
template <size_t Fixed> bool GlobMatcher::Run(std::string_view middle) const {
    const size_t words = Fixed != 0 ? Fixed : words_;
    // Four rows of words: the states now and next, and the masks of a character beyond ASCII.
    uint64_t inPlace[4 * 2] = {};
    std::vector<uint64_t> onHeap;
    uint64_t* rows = inPlace;
    if (words > 2) {
        onHeap.assign(4 * words, 0);
        rows = onHeap.data();
    }
    uint64_t* now = rows;
    uint64_t* next = rows + words;
    uint64_t* accept = rows + 2 * words;
    uint64_t* stay = rows + 3 * words;
    const auto close = [&](uint64_t* states) {
        for (size_t i = 0; i < skips_; ++i)
            Skip(states, skip1_.data(), skip3_.data(), words);
    };
    SetBit(now, 0);
    close(now);
    for (size_t at = 0; at < middle.size();) {
        const auto byte = static_cast<unsigned char>(middle[at]);
        const uint64_t* a = accept;
        const uint64_t* s = stay;
        if (byte < 0x80) {
            a = &accept_[byte * words];
            s = &stay_[byte * words];
            ++at;
        } else { // beyond ASCII, the masks are made for the character
            size_t length = 0;
            const char32_t c = CharAt(middle, at, length);
            at += length;
            std::fill(accept, accept + 2 * words, 0);
            Masks(c, accept, stay);
        }
        Step(now, a, s, next, words);
        close(next);
        if (NoBit(next, words))
            return false;
        std::swap(now, next);
    }
    return HasBit(now, last_ - first_);
}
