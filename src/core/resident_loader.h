#pragma once
// The resident program loader and the units streamed from the disc.

// Called by the disc layer after it placed `size` bytes of resource `resource` at `destination`; decodes
// the unit when the resource is an overlay image that has one.
void kesh_native_unit_streamed(int resource, void *destination, int size);
