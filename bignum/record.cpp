// The canonical zero, the canonical length and the three comparisons.
#include "bignum/internal.h"

void MakeZero(BigNumber& n) {
    ZeroFill(n);
    n.word[0] = 1;
}

uint64_t SmallValue(const BigNumber& n) {
    uint64_t value = 0;
    for (int i = n.word[0]; i >= 1; --i)
        value = value * LimbBase + static_cast<uint64_t>(n.word[i]);
    return value;
}

void SetSmallValue(BigNumber& n, uint64_t value) {
    MakeZero(n);
    int length = 0;
    while (value != 0) {
        n.word[++length] = static_cast<int16_t>(value % LimbBase);
        value /= LimbBase;
    }
    n.word[0] = static_cast<int16_t>(length > 0 ? length : 1);
}

void SetCanonicalLength(BigNumber& n, int top) {
    while (top > 1 && n.word[top] == 0) --top;
    n.word[0] = static_cast<int16_t>(top);
}

bool IsEqual(BigNumber a, BigNumber b) {
    if (a.word[0] != b.word[0]) return false;
    int i = 1;
    while (i <= a.word[0] && a.word[i] == b.word[i]) ++i;
    return i == a.word[0] + 1;
}

bool IsZero(const BigNumber& n) { return n.word[0] == 1 && n.word[1] == 0; }

bool IsGreater(BigNumber a, BigNumber b) {
    // In canonical form the longer number is the larger.
    if (a.word[0] < b.word[0]) return false;
    if (a.word[0] > b.word[0]) return true;
    int i = a.word[0];
    while (i > 0 && a.word[i] == b.word[i]) --i;
    if (i == 0) return false;
    return a.word[i] > b.word[i];
}

CompareResult CompareShifted(const BigNumber& p, const BigNumber& q, int16_t shift) {
    const int m = q.word[0] + shift;
    if (m < p.word[0]) return cmpGreater;
    if (m > p.word[0]) {
        // Lengths decide only for a nonzero q: zero moved up is still zero.
        if (!IsZero(q)) return cmpLess;
        return IsZero(p) ? cmpEqual : cmpGreater;
    }
    int i = p.word[0];
    while (i > shift && p.word[i] == q.word[i - shift]) --i;
    if (i > shift) return p.word[i] < q.word[i - shift] ? cmpLess : cmpGreater;
    // q's limbs all match p's upper limbs; p's lowest limbs decide.
    for (int k = 1; k <= shift; ++k) {
        if (p.word[k] > 0) return cmpGreater;
    }
    return cmpEqual;
}
