/// @file
/// A small "window_game_logic" description for the day's heads-up window in tests and benchmarks: the money at
/// the top right, the menu, minimise and close buttons and the full-screen box at the top left, all drawn with
/// the material "white" and the font "plain".
#pragma once

namespace TestSupport
{

inline constexpr const char* kHudDescription = R"(<window name="window_game_logic" size="800 600">
  <window name="money" position="600 552" size="190 44" shader="white">
    <text_label name="text_right" position="40 0" size="140 44" font="plain" text="'%MONEY%'"/>
  </window>
  <button name="menu" position="10 556" size="40 40" shader="white"/>
  <button name="minimize" position="54 556" size="40 40" shader="white"/>
  <button name="close" position="98 556" size="40 40" shader="white"/>
  <check_box name="fullscreen" position="142 556" size="40 40" shader="white"/>
</window>)";

} // namespace TestSupport
