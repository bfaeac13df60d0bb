/*
 * Opens a 320 by 240 window, creates a GPU device that takes SPIR-V shaders and expects it to run
 * on Vulkan. Each of three frames acquires a command buffer, waits for a swapchain texture, clears
 * it in a render pass without draws and submits. Teardown releases the window from the device
 * before either is destroyed.
 */
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

TEST(GpuWindow, ClearsAndPresentsThreeFrames) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window *window = SDL_CreateWindow("smoke", 320, 240, 0);
    ASSERT_NE(nullptr, window) << SDL_GetError();
    SDL_GPUDevice *device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV, false, nullptr);
    ASSERT_NE(nullptr, device) << SDL_GetError();
    EXPECT_STREQ("vulkan", SDL_GetGPUDeviceDriver(device));
    ASSERT_TRUE(SDL_ClaimWindowForGPUDevice(device, window)) << SDL_GetError();

    int presented = 0;
    for (int frame = 0; frame < 3; ++frame) {
        SDL_GPUCommandBuffer *cmd = SDL_AcquireGPUCommandBuffer(device);
        ASSERT_NE(nullptr, cmd) << SDL_GetError();
        SDL_GPUTexture *swapchain = nullptr;
        ASSERT_TRUE(SDL_WaitAndAcquireGPUSwapchainTexture(cmd, window, &swapchain, nullptr, nullptr))
            << SDL_GetError();
        // The wait can succeed and still leave the texture null, as for a minimised window. The
        // command buffer is submitted all the same, and the missed frame shows only in the count
        // after the loop.
        if (swapchain != nullptr) {
            SDL_GPUColorTargetInfo target{};
            target.texture = swapchain;
            target.clear_color = SDL_FColor{0.2f * static_cast<float>(frame), 0.3f, 0.4f, 1.0f};
            target.load_op = SDL_GPU_LOADOP_CLEAR;
            target.store_op = SDL_GPU_STOREOP_STORE;
            SDL_GPURenderPass *pass = SDL_BeginGPURenderPass(cmd, &target, 1, nullptr);
            ASSERT_NE(nullptr, pass);
            SDL_EndGPURenderPass(pass);
            ++presented;
        }
        ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(cmd)) << SDL_GetError();
    }
    EXPECT_EQ(3, presented);

    SDL_ReleaseWindowFromGPUDevice(device, window);
    SDL_DestroyGPUDevice(device);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
