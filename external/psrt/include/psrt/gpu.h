#pragma once
// The console graphics library as the game calls it: primitives and ordering tables, drawing and display
// environments, and the video-memory rectangle calls. Nothing is drawn here: every piece of work goes to
// the command queue's back end, which draws at DrawSync (or when its queue fills). `ResetGraph` comes
// before any other call. Game thread only; nothing here locks.
//
// Debug output (the traces at debug level 2 and above, the bad-rectangle lines at level 1 and the Dump
// calls) goes to the standard output.

#include <cstdint>

#include "psrt/gpu_types.h"

using PsrtDrawSyncCallback = void (*)();

// Reset and global state.
int ResetGraph(int mode);  // the GPU type (0) for modes 0, 3 and 5
int SetGraphDebug(int level);  // returns the previous level
int GetGraphDebug();
int GetGraphType();
int SetGraphReverse(int mode);  // returns the previous flag
int SetGraphQueue(int mode);    // returns the previous mode
// Stored and handed back; never called.
PsrtDrawSyncCallback DrawSyncCallback(PsrtDrawSyncCallback func);
void SetDispMask(int mask);
// Decodes and draws everything queued, then delivers pending image downloads.
int DrawSync(int mode);

// Ordering tables and packets. A table cleared with ClearOTagR is drawn from its last entry.
OT_TYPE *ClearOTag(OT_TYPE *ot, int n);  // returns the last entry
OT_TYPE *ClearOTagR(OT_TYPE *ot, int n);  // returns ot
void DrawOTag(const void *p);
void DrawOTagEnv(const void *p, DRAWENV *env);
// The primitive's words go straight to the decoder and are drawn before the call returns.
void DrawPrim(const void *p);
void AddPrim(void *ot, void *p);
void AddPrims(void *ot, void *p0, void *p1);
void CatPrim(void *p0, void *p1);
void TermPrim(void *p);
void *NextPrim(const void *p);
int IsEndPrim(const void *p);
// Joins two primitives that lie one behind the other in memory into one of p0's length; 0, or -1 when
// p1 does not lie behind p0's words or the joined primitive would reach 256 words.
int MargePrim(void *p0, void *p1);

// Video-memory rectangles: 16-bit pixels, `w` to a row, rows packed. A null rectangle does nothing (-1).
// ClearImage clamps the rectangle's size in place.
int ClearImage(RECT *rect, uint8_t r, uint8_t g, uint8_t b);
int ClearImage2(RECT *rect, uint8_t r, uint8_t g, uint8_t b);
int LoadImage(const RECT *rect, const void *p);
// The pixels arrive now when nothing was queued since the last DrawSync, else at the next DrawSync.
int StoreImage(const RECT *rect, void *p);
int MoveImage(const RECT *rect, int x, int y);  // -1 when the rectangle is empty
// tp: 0 4-bit, 1 8-bit, 2 16-bit texels. Return the texture page and palette words.
uint16_t LoadTPage(const void *pix, int tp, int abr, int x, int y, int w, int h);
uint16_t LoadClut(const void *clut, int x, int y);   // 256 entries
uint16_t LoadClut2(const void *clut, int x, int y);  // 16 entries

// Environments.
DRAWENV *SetDefDrawEnv(DRAWENV *env, int x, int y, int w, int h);
DISPENV *SetDefDispEnv(DISPENV *env, int x, int y, int w, int h);
void SetDrawEnv(DR_ENV *dr, const DRAWENV *env);
DRAWENV *PutDrawEnv(DRAWENV *env);
DRAWENV *GetDrawEnv(DRAWENV *env);
DISPENV *PutDispEnv(DISPENV *env);
DISPENV *GetDispEnv(DISPENV *env);
int GetODE();
void SetTexWindow(DR_TWIN *p, const RECT *tw);  // a null window is no window
void SetDrawArea(DR_AREA *p, const RECT *r);
void SetDrawOffset(DR_OFFSET *p, const int16_t *ofs);
void SetPriority(DR_PRIO *p, int pbc, int pbw);
void SetDrawMode(DR_MODE *p, int dfe, int dtd, int tpage, const RECT *tw);
void SetDrawTPage(DR_TPAGE *p, int dfe, int dtd, int tpage);
void SetDrawMove(DR_MOVE *p, const RECT *rect, int x, int y);
// Builds the console's small image load (at most 24 pixels). The queue takes the load command as a
// no-op and decodes the pixel words as commands, as the console library's own packet would be.
void SetDrawLoad(DR_LOAD *p, const RECT *rect);

// Primitive set-up: length and code.
void SetPolyF3(POLY_F3 *p);
void SetPolyFT3(POLY_FT3 *p);
void SetPolyG3(POLY_G3 *p);
void SetPolyGT3(POLY_GT3 *p);
void SetPolyF4(POLY_F4 *p);
void SetPolyFT4(POLY_FT4 *p);
void SetPolyG4(POLY_G4 *p);
void SetPolyGT4(POLY_GT4 *p);
void SetSprt8(SPRT_8 *p);
void SetSprt16(SPRT_16 *p);
void SetSprt(SPRT *p);
void SetTile1(TILE_1 *p);
void SetTile8(TILE_8 *p);
void SetTile16(TILE_16 *p);
void SetTile(TILE *p);
void SetLineF2(LINE_F2 *p);
void SetLineG2(LINE_G2 *p);
void SetLineF3(LINE_F3 *p);
void SetLineG3(LINE_G3 *p);
void SetLineF4(LINE_F4 *p);
void SetLineG4(LINE_G4 *p);
void SetSemiTrans(void *p, int abe);
void SetShadeTex(void *p, int tge);

// Texture pages and palettes.
uint16_t GetTPage(int tp, int abr, int x, int y);
uint16_t GetClut(int x, int y);
void DumpTPage(uint16_t tpage);
void DumpClut(uint16_t clut);
void DumpDrawEnv(const DRAWENV *env);
void DumpDispEnv(const DISPENV *env);
