#pragma once
// The display: what the display commands set (the displayed rectangle of video memory, whether it is shown,
// the horizontal range and the video mode), the two framebuffers the game switches between, and, while
// frames are laid out for a requested output resolution (canvas mode), a display canvas for each: a texture
// larger than the framebuffer by the wide-screen margins, drawn at the internal resolution, that receives
// the primitives aimed at its framebuffer and mirrors the uploads, fills and copies into it. A canvas is
// written back into video memory whenever something needs to read that memory. Game thread only.

#include <SDL3/SDL_gpu.h>

#include <cstdint>

#include "psrt/platform.h"
#include "renderer/vram.h"
#include "video/layout.h"

namespace psrt::renderer {

// The display commands.
void Draw_Reset();
void Draw_DisplayEnable(int on);
void Draw_DisplayArea(int x, int y);
void Draw_DisplayHorizontalRange(int start, int end);
void Draw_DisplayVerticalRange(int start, int end);
void Draw_SetDisplayMode(uint32_t mode);

// The display as the presentation reads it.
struct DisplayState {
    DrawPoint area{0, 0};      // top-left of the displayed rectangle
    bool enabled = false;
    PsrtSize size{256, 240};   // from the video mode
    PsrtSize fb_size{256, 240};
    int horizontal_range = 256;  // (end - start) / 10 of the horizontal display range
    bool rgb24 = false;          // the display shows 24-bit pixels
};
const DisplayState &Display();
// Whether the presentation's 24-bit picture is the current one; any change of the display or of the
// video memory under it makes it stale.
bool Rgb24PictureCurrent();
void SetRgb24PictureCurrent();
// Video memory changed in `rect` (clipped to video memory): a 24-bit picture over it is stale.
void NoteVramChanged(const VramRect &rect);

inline constexpr int kFramebuffers = 2;

// The framebuffer whose rectangle contains the point, or -1. `register_first` registers slot 0 at the
// point when there is no framebuffer yet.
int FramebufferAt(int x, int y, bool register_first);
// The framebuffer whose origin is the display area, or -1.
int DisplayedFramebuffer();
VramRect FramebufferRect(int index);

// Canvas `index` made ready for drawing with the layout: created or re-created at the internal resolution
// and the layout's canvas size, and re-aimed at its framebuffer when its content belongs to another
// place. False when the canvases cannot be created (logged).
bool PrepareCanvas(const video::VideoLayout &layout, int index);
SDL_GPUTexture *CanvasTexture(int index);
uint32_t CanvasResolution();
PsrtSize CanvasSize();
// Video-memory position plus shift = canvas position.
DrawPoint CanvasShift(int index);
// What was drawn into the canvas and not yet written back, in video-memory coordinates.
VramRect CanvasDirty(int index);
// Drawing into the canvas covered `drawn` (clipped to the framebuffer here).
void AddCanvasDrawing(int index, const VramRect &drawn);

// `rect` of video memory in canvas coordinates of framebuffer `index`: a side that reaches or crosses the
// framebuffer's edge reaches to the canvas's edge, so that full-screen drawing and fills cover the
// margins too. Empty when the rectangle misses the framebuffer.
VramRect MapIntoCanvas(const video::VideoLayout &layout, DrawPoint origin, const VramRect &rect);

// Writes the canvas's drawing back into video memory (the canvas stays current).
void SyncCanvasToVram(int index);
// Every canvas written back, and with `discard` forgotten as well.
void SyncAllCanvases(bool discard);
// Every canvas whose drawing meets `rect` written back.
void SyncCanvasesMeeting(const VramRect &rect);
bool AnyCanvasDrawingMeets(const VramRect &rect);

// The canvas rules of the image operations (canvas mode only).
void CopyVramToCanvas(int index, const VramRect &rect);
// The staged upload of `rect` (rows rect.w long) into canvas `index`.
void CanvasUploadImage(int index, const VramRect &rect);
// Every canvas whose framebuffer `rect` meets and that can be prepared, mirrored from video memory, filled,
// or given the upload.
void CopyVramToCanvases(const video::VideoLayout &layout, const VramRect &rect);
void FillCanvases(const video::VideoLayout &layout, const VramRect &rect, uint8_t r, uint8_t g, uint8_t b);
void UploadToCanvases(const video::VideoLayout &layout, const VramRect &rect);

// The part of a canvas to present when the wide-screen margin applies: the console display plus the
// margins on both sides, at full canvas height, with the pixel aspect of that view. False otherwise.
bool WidescreenView(const video::VideoLayout &layout, SDL_Rect &view, float &aspect);

// The canvases released at platform shutdown.
void ReleaseDisplayCanvases();
// Back to the display's start state (graphics reset).
void ResetDisplay();

}  // namespace psrt::renderer
