#pragma once
// The engine's shared maths on plain float arrays: 4x4 matrices (row-major, row vectors: p' = p x M, the
// translation in row 3) and 3x3 frames (row-major; the columns are the object's right, up and forward axes
// in world space). None of these functions allocates or fails.
#include <cstdint>
#include <string>
#include <string_view>

// A camera: position, then its frame. The first twelve floats of every RenderView.
struct CameraRecord {
    float Position[3];
    float Frame[9];
};

// False when a coordinate of the position or the frame is NaN or infinite.
bool CameraIsFinite(const CameraRecord& camera);

void MatMul4x4(float* out, const float* a, const float* b);
void MatMul3x3(const float* a, const float* b, float* out);
// 4x4 whose upper 3x3 holds the frame's columns as rows; out[3][3] = 1.
void Matrix3To4(float* out, const float* m);
// Like Matrix3To4 with the 3x3 part scaled, and (x, y, z) as translation.
void BuildWorldMatrix(float* out, float x, float y, float z, float scale, const float* m);
// World-to-camera matrix of a camera.
void BuildViewMatrix(float* out, const CameraRecord& camera);

void MatrixFromAngles(float* out, float a, float b, float c);
// Frame whose forward axis points along the direction and whose right axis is horizontal.
void MatrixFromDirection(float* out, float dx, float dy, float dz);
// Re-orthonormalises a frame in place; column 0 keeps its direction.
void OrthonormalizeFrame(float* m);
void LerpFrames(const float* a, const float* b, float* out, float t);
// Level frame facing from a look point 100 units behind the reference camera towards (x, z).
// False (out unchanged) when the point lies (almost) straight above or below the look point.
bool FrameFromHeading(float x, float y, float z, const CameraRecord& reference, float* out);

// 2D texture-coordinate transform of a material: offset (tx, ty), scale (sx, sy; 0 counts as 1), angle.
void BuildTextureTransform(float* out, float tx, float ty, float sx, float sy, float angle);

// 0xRRGGBB -> r, g, b in 0..1 and alpha 0.5.
void ColorToFloats(int32_t rgb, float* out);

// Replaces the extension of the path's file name (or appends one); extension without the dot. Both
// backslash and slash end a folder's name, as the path resolver reads them.
void ChangeExtension(std::string& path, std::string_view extension);
