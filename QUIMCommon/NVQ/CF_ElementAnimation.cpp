// The element's animation clauses: "Animiere" / "AnimiereDelta" "(" duration "," keyword "," value ")" ";".
// The clause makes one animator on the named member and hands it to the scheduler, which replaces an
// animator already running on that member.
#include "QUIMCommon/NVQ/CF_Element.h"
#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/CF_float.h"
#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/LinearAnimator.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <memory>

namespace NVQ {

namespace {

// The origin text passed with script errors raised here.
const char kUnknownOrigin[] = "<unbekannt>";

int32_t SaturatingAdd(int32_t a, int32_t b) {
    // Widened to 64 bits so the sum cannot overflow. Example: INT32_MAX + 1 clamps to INT32_MAX
    // instead of wrapping to a negative value.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

} // namespace

TokenPtr CF_Element::ExtractAnimationClause(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                            IContext* context, bool delta) {
    TokenPtr p = *pos;
    if (!AdvanceOverToken(TT_LPAREN, "(", tokens, &p, end)) return *end;
    CF_float duration;
    p = duration.ExtractValue(tokens, p, *end, context);
    // A missing comma after the duration is reported as an error.
    if (p >= *end || TokenTable::TypeOf(*p) != TT_COMMA)
        return ReportScriptError(",", tokens, &p, end, kUnknownOrigin);
    ++p;
    CF_Processor* processor = ParentProcessor();
    // The processor is looked up before the member is parsed; without one, the rest of the clause
    // is not read.
    if (!processor) return *end; // not in a project, or the project has no scheduler: dropped
    IAnimator* made = nullptr;
    p = ExtractAnimProps(duration.value, tokens, &p, end, &made, delta, context);
    // The unique_ptr takes ownership at once, so every error return below deletes the animator.
    std::unique_ptr<IAnimator> animator(made);
    // Null for an unknown keyword, a failed nothrow allocation, or an early return inside
    // ExtractAnimProps. A position clause has already handed its descendants' animators to the
    // processor, and they stay there even when this or a later check fails.
    if (!animator) return *end;
    if (p >= *end || TokenTable::TypeOf(*p) != TT_RPAREN)
        return ReportScriptError(")", tokens, &p, end,
                                 "CF_Element::Extract/ t == tk_animate || t == tk_animatedelta");
    ++p;
    // The ";" may be the last token of the range: the clause is still complete.
    if (!StepOverToken(TT_SEMICOLON, ";", tokens, &p, end)) return *end;
    // Ownership passes to the processor only after the whole clause, ";" included, has been read.
    processor->AddAnimator(animator.release());
    return p;
}

TokenPtr CF_Element::ExtractAnimProps(float duration, const TokenSequence& tokens, TokenPtr* pos,
                                      TokenPtr* end, IAnimator** animator, bool delta, IContext* context) {
    if (*pos >= *end || !animator) return *pos;
    // A negative duration is clamped to zero before any animator is made.
    if (duration < 0.0f) duration = 0.0f;
    const ElementKeywords& k = g_elementKeywords;
    const uint16_t keyword = TokenTable::TypeOf(**pos);
    if (IsKeyword(keyword, k.position) || IsKeyword(keyword, k.positionX) || IsKeyword(keyword, k.positionY))
        return ExtractPositionAnimation(keyword, duration, tokens, pos, end, animator, delta, context);

    // The animator writes through this pointer straight into the member, not through the setters.
    tCTriple<float>* triple = IsKeyword(keyword, k.farbe)            ? &m_colour
                              : IsKeyword(keyword, k.zweiteFarbe)    ? &m_secondColour
                              : IsKeyword(keyword, k.schattenOffset) ? &m_shadowOffset
                              : IsKeyword(keyword, k.schattenFarbe)  ? &m_shadowColour
                                                                     : nullptr;
    if (triple)
        return ExtractTripleAnimation(*triple, duration, tokens, pos, end, animator, delta, context, false);

    int32_t* integer = IsKeyword(keyword, k.alpha)              ? &m_alpha
                       : IsKeyword(keyword, k.verlaufsRichtung) ? &m_gradientDirection
                       : IsKeyword(keyword, k.schattenAlpha)    ? &m_shadowAlpha
                                                                : nullptr;
    // On an unknown keyword *animator stays untouched, which the caller reads as failure.
    if (!integer) return ReportScriptError("Animierbare Eigenschaft", tokens, pos, end, kUnknownOrigin);
    TokenPtr p = *pos;
    if (!AdvanceOverToken(TT_COMMA, ",", tokens, &p, end)) return *end;
    CF_Int value;
    p = value.ExtractValue(tokens, p, *end, context);
    // The start value is the member's value at parse time. Example: alpha 200 with AnimiereDelta
    // and value 100 gives a target of 300, not clamped to 255; saturation happens only at the
    // int32 limits.
    const int32_t target = delta ? SaturatingAdd(*integer, value.value) : value.value;
    *animator = new (std::nothrow) anim::IntAnimator(integer, *integer, target, duration);
    *pos = p;
    return p;
}

TokenPtr CF_Element::ExtractTripleAnimation(tCTriple<float>& member, float duration,
                                            const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end,
                                            IAnimator** animator, bool delta, IContext* context,
                                            bool flattenZ) {
    if (*pos >= *end || !animator) return *pos;
    TokenPtr p = *pos;
    if (!AdvanceOverToken(TT_COMMA, ",", tokens, &p, end)) return *end;
    CF_Vector value;
    p = value.ExtractValue(tokens, p, *end, context);
    tCTriple<float> v = value.value;
    // ExtractAnimProps always passes false, so the z of colours and offsets is animated too.
    if (flattenZ) v.z = 0.0f;
    *animator = new (std::nothrow) anim::TripleAnimator(&member, member, delta ? member + v : v, duration);
    *pos = p;
    return p;
}

TokenPtr CF_Element::ExtractPositionAnimation(uint16_t keyword, float duration, const TokenSequence& tokens,
                                              TokenPtr* pos, TokenPtr* end, IAnimator** animator, bool delta,
                                              IContext* context) {
    const ElementKeywords& k = g_elementKeywords;
    TokenPtr p = *pos;
    if (!AdvanceOverToken(TT_COMMA, ",", tokens, &p, end)) return *end;
    CF_Vector value;
    p = value.ExtractValue(tokens, p, *end, context);
    tCTriple<float> v = value.value;
    // Example with position (10,20): PositionX with value (50,99) gives target (50,20), keeping y.
    // As a delta it gives v (50,0,0) and target (60,20).
    v.z = 0.0f;
    if (IsKeyword(keyword, k.positionX)) v.y = delta ? 0.0f : m_position.y;
    if (IsKeyword(keyword, k.positionY)) v.x = delta ? 0.0f : m_position.x;
    const tCTriple<float> target = delta ? m_position + v : v;
    // The displacement, not the target, is applied to each descendant, so each one keeps its
    // offset from this element.
    const tCTriple<float> displacement = target - m_position;
    *animator = new (std::nothrow) anim::TripleAnimator(&m_position, m_position, target, duration);

    // Every element below this one moves along, each on its own animator.
    if (!ParentProject()) {
        g_ObjectLog << Describe() << ": ExtractAnimProps: Habe kein Projekt!\n";
        return *end;
    }
    CF_Processor* processor = ParentProcessor();
    if (!processor) {
        g_ObjectLog << Describe() << ": ExtractAnimProps: Habe keinen Prozessor!\n";
        return *end;
    }
    std::vector<CF_Element*> below;
    CollectDescendants(below);
    for (CF_Element* element : below) {
        const tCTriple<float> from = element->m_position;
        // Each descendant keeps its own z and starts from its position at parse time.
        const tCTriple<float> to{from.x + displacement.x, from.y + displacement.y, from.z};
        processor->AddAnimator(new (std::nothrow)
                                   anim::TripleAnimator(&element->m_position, from, to, duration));
    }
    *pos = p;
    return p;
}

} // namespace NVQ
