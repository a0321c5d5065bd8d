#pragma once

// The pointer values of the main window and the list.
namespace MousePointer {
inline constexpr int kDefault = 0;
inline constexpr int kArrow = 1;
inline constexpr int kHourglass = 11;
inline constexpr int kCustom = 99;
}  // namespace MousePointer

// The main window's pointer setting, one of the values above.
class PointerSetting {
public:
    virtual ~PointerSetting() = default;
    virtual int mousePointer() const = 0;
    virtual void setMousePointer(int value) = 0;
};
