#pragma once
// The graphics kit: every drawing, font, image, mouse and device operation the
// window kit uses. Global functions over one drawing port, one frame buffer
// and one mouse, as the window kit expects of its graphics library.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/rect.h"

// Device selection and display start.
// Reads the device switches from argv (or METAPARM when argv has none);
// prints its own error and exits 2 on a bad switch, prints help and exits 0
// for --help.
void SelectDevices(int argc, char** argv, int16_t* displayDevice, int16_t* inputDevice);
// Starts the display given by the negated device code: 0 = started,
// -1 = resident driver missing (no display backend), -2 = device not supported.
int16_t InitGrafix(int16_t negatedDeviceCode);
void SetDisplay(int16_t mode); // 256 = graphics on, 0 = back to text mode
void ClearTextScreen();
void ScreenRect(Rect* r);
int16_t MaxColor();

// Drawing state.
inline constexpr std::size_t kPortStateSize = 156;
void GetPortState(void* buffer); // buffer of kPortStateSize bytes
void SetPortState(const void* buffer);
void VirtualOff();
void SetVirtualRect(const Rect& view);

struct GrafPort {
    int16_t fontCellWidth;
    int16_t fontCellHeight;
};
const GrafPort* GetPort();

void SetPenColor(int16_t colour);
void SetBackColor(int16_t colour);
void SetFillPattern(int16_t pattern); // 0..31
void SetRasterOp(int16_t op);         // 0..7, all drawing
void SetPenRasterOp(int16_t op);      // 0..7, lines and fills only
void SetPenSize(int16_t width, int16_t height);
void SetTextAlign(int16_t horizontal, int16_t vertical);

// Pen and lines.
void MoveTo(int16_t x, int16_t y);
void MoveRel(int16_t dx, int16_t dy);
void LineTo(int16_t x, int16_t y);
void LineRel(int16_t dx, int16_t dy);
void GetPen(Point* pen);
int16_t PenX();
int16_t PenY();

// Rectangles and polygons.
void SetRect(Rect* r, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void PaintRect(const Rect& r);
void FrameRect(const Rect& r);
void FillRect(const Rect& r, int16_t pattern);
void InvertRect(const Rect& r);
bool PointInRect(const Point& p, const Rect& r);
void FramePoly(std::span<const Point> points);
void PaintPoly(std::span<const Point> points);

// Text (at most 127 characters of a string are drawn).
void DrawString(std::string_view text);
void DrawChar(char c);
int16_t StringWidth(std::string_view text);
int16_t CharWidth(char c);

// Fonts: a PSF1 or PSF2 file of width 8 read into the caller's buffer.
// Negative result = refused. SetFont makes such a buffer current.
int32_t LoadFontFile(const char* path, uint8_t* buffer, int32_t length);
// The same for a font already in the buffer's first length bytes.
int32_t LoadFontBuffer(uint8_t* buffer, int32_t length);
void SetFont(const uint8_t* buffer);

// Images: a 10-byte header (width, height, 0, bytes per row as
// little-endian 16-bit words, then planes 1 and bits per pixel as bytes)
// followed by the rows packed at the mode's bits per pixel.
int32_t ImageSize(const Rect& r);
void ReadImage(const Rect& r, uint8_t* buffer);
void WriteImage(const Rect& r, const uint8_t* buffer);

// Mouse and cursor. Buttons: left 4, middle 2, right 1.
void StartMouse(int16_t inputDevice);
void StopMouse();
void ReadMouse(int16_t* x, int16_t* y, int16_t* cursorLevel, int16_t* buttons);
void MoveMouse(int16_t x, int16_t y);
void FollowMouse(int16_t on);
void LimitMouse(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void SetMouseSpeed(int16_t horizontal, int16_t vertical);
// mask and image are image records (header as above) of a 16 x 16, 1-bit image.
void DefineCursor(int16_t shape, int16_t hotX, int16_t hotY, const uint8_t* mask,
                  const uint8_t* image);
void SetCursorTable(const int16_t table[8]);
void HideCursor();
void ShowCursor();
