#pragma once

// The pointer values of the main window and the list.
namespace MousePointer {
inline constexpr int kDefault = 0;
inline constexpr int kArrow = 1;
inline constexpr int kHourglass = 11;
inline constexpr int kCustom = 99;
}  // namespace MousePointer
