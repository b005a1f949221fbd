#pragma once
// A persistent text with the library's German-aware, case-blind order.
#include <string>
#include <string_view>

#include "persist/StreamableObject.h"

class TText : public TCompareableObject {
public:
    static constexpr int32_t Code = 101;

    TText() = default;
    explicit TText(std::string text) : Text(std::move(text)) {}  // CreateFromText

    int32_t GetLength() const { return static_cast<int32_t>(Text.size()); }
    void Clear() { Text.clear(); }
    // Left to right, without overlaps; inserted text is not searched again.
    void ReplaceAll(const std::string& search, const std::string& replacement);
    void FoldUmlauts();
    void MakeCompareKey();
    void CommaToPoint();

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TText"; }
    int Compare(const TCompareableObject& other) const override;

    std::string Text;
};

// The key the order compares: umlauts folded, a to z upper-cased.
std::string CompareKey(const std::string& text);
// CompareKey(text) appended to key without a copy of its own; text is not part of key.
void AppendCompareKey(std::string& key, std::string_view text);
// The text order on two keys made by CompareKey: bytes unsigned, the shorter first.
int CompareKeys(const std::string& a, const std::string& b);
