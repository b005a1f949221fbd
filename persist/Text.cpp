#include "persist/Text.h"

#include "persist/Compare.h"
#include "persist/ObjectStream.h"

#include <algorithm>
#include <cstring>

namespace {
std::string ReplacedAll(const std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return text;
    std::string result;
    size_t from = 0;
    for (size_t at; (at = text.find(search, from)) != std::string::npos; from = at + search.size()) {
        result.append(text, from, at - from);
        result += replacement;
    }
    result.append(text, from, std::string::npos);
    return result;
}

std::string Folded(std::string text) {
    static const struct {
        char letter;
        const char* replacement;
    } Umlauts[] = {{'\xE4', "aez"}, {'\xF6', "oez"}, {'\xFC', "uez"}, {'\xC4', "AEZ"},
                   {'\xD6', "OEZ"}, {'\xDC', "UEZ"}, {'\xDF', "sz"}};
    for (const auto& u : Umlauts)
        if (text.find(u.letter) != std::string::npos) text = ReplacedAll(text, std::string(1, u.letter), u.replacement);
    return text;
}
}  // namespace

std::string CompareKey(const std::string& text) {
    std::string key = Folded(text);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

void AppendCompareKey(std::string& key, std::string_view text) {
    // Without an umlaut (all of them have the high bit set) the key is the text in capitals,
    // made in place in one pass: the rows' order makes a key for every hotkey.
    const size_t start = key.size();
    key.resize(start + text.size());
    char* out = key.data() + start;
    unsigned char high = 0;
    for (const char c : text) {
        high |= static_cast<unsigned char>(c);
        *out++ = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (high < 0x80) return;
    key.resize(start);
    // The umlauts' replacements as CompareKey leaves them: folded, then in capitals.
    for (const char c : text) {
        switch (c) {
        case '\xE4':
        case '\xC4': key += "AEZ"; break;
        case '\xF6':
        case '\xD6': key += "OEZ"; break;
        case '\xFC':
        case '\xDC': key += "UEZ"; break;
        case '\xDF': key += "SZ"; break;
        default: key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
}

int CompareKeys(const std::string& a, const std::string& b) {
    // memcmp compares as unsigned bytes, the order of the keys.
    const size_t common = std::min(a.size(), b.size());
    if (const int order = common ? std::memcmp(a.data(), b.data(), common) : 0) return Sign(order);
    return Sign(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
}

void TText::ReplaceAll(const std::string& search, const std::string& replacement) {
    Text = ReplacedAll(Text, search, replacement);
}

void TText::FoldUmlauts() { Text = Folded(std::move(Text)); }
void TText::MakeCompareKey() { Text = CompareKey(Text); }
void TText::CommaToPoint() { ReplaceAll(",", "."); }

void TText::Store(TObjectStream& stream) const { stream.WriteString(Text); }
void TText::Load(TObjectStream& stream) { Text = stream.ReadString(); }
void TText::CopyTo(TStreamableObject& dest) const { CheckedCast<TText>(dest).Text = Text; }

int TText::Compare(const TCompareableObject& other) const {
    return CompareKeys(CompareKey(Text), CompareKey(CheckedCast<TText>(other).Text));
}
