// libFuzzer target for Decompose: no input may crash it, and every outcome
// must agree with the conversion of the same bytes and, for an odd number,
// with ClosestDivisorPair. Any disagreement traps.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/convert.h"
#include "core/decompose.h"
#include "core/factor64.h"
#include "core/mulwide.h"

namespace {

// Stops the run at once, so that libFuzzer keeps the input that got here.
[[noreturn]] void Fail()
{
    __builtin_trap();
}

// Requires Condition; traps otherwise.
void Check(bool Condition)
{
    if (!Condition) {
        Fail();
    }
}

// Checks a returned decomposition of Text against Value, the conversion of
// the same text: the even kind for an even value only; for an odd one a
// pair with 1 <= First <= Second whose product is the value, and which is
// the value's closest divisor pair, whichever way Decompose found it.
void CheckReturned(const TDecomposition& D, std::optional<std::int64_t> Value)
{
    Check(Value.has_value());
    const bool Even = *Value % 2 == 0;
    if (D.Kind == TDecompositionKind::Even) {
        Check(Even);
        return;
    }
    Check(D.Kind == TDecompositionKind::Factors);
    Check(!Even && *Value > 0);
    Check(D.First >= 1 && D.First <= D.Second);
    const TWideProduct Product = MulWide(static_cast<std::uint64_t>(D.First), static_cast<std::uint64_t>(D.Second));
    Check(Product.High == 0 && Product.Low == static_cast<std::uint64_t>(*Value));
    const TDivisorPair Closest = ClosestDivisorPair(static_cast<std::uint64_t>(*Value));
    Check(static_cast<std::uint64_t>(D.First) == Closest.First);
    Check(static_cast<std::uint64_t>(D.Second) == Closest.Second);
}

// Checks that an error's what() is its Message() up to the first NUL byte.
void CheckWhat(const EQuadraneError& Error)
{
    const std::string& Message = Error.Message();
    Check(std::string_view(Error.what()) == std::string_view(Message).substr(0, Message.find('\0')));
}

} // namespace

// One run of the fuzzer: decomposes the bytes as a text and checks the
// outcome. Returns 0 (keep the input if it is new); never fails otherwise.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const std::optional<std::int64_t> Value = TextToInt64(Text);
    try {
        CheckReturned(Decompose(Text), Value);
    } catch (const EConvertError& Error) {
        Check(!Value.has_value());
        const std::string Expected = "'" + std::string(Text) + "' n'est pas une valeur entière correcte";
        Check(Error.Message() == Expected);
        CheckWhat(Error);
    } catch (const EInvalidOp& Error) {
        Check(Value.has_value() && *Value < 0 && *Value % 2 != 0);
        Check(Error.Message() == "Opération en virgule flottante incorrecte");
        CheckWhat(Error);
    } catch (...) {
        Fail();
    }
    return 0;
}
