#pragma once
// The vendor's download server: base URLs and the fixed folders below them.
// Paths are sent as written, spaces included.
#include <string>
#include <string_view>

#include "core/app_context.h"

namespace lv::download_server {

// Used when neither --server/--server2 nor $LUMIVANT_SERVER/$LUMIVANT_SERVER2 name one.
inline constexpr const char* kDefaultMainServer = "http://downloads.norvanta.com";
inline constexpr const char* kDefaultSecondServer = "http://files.norvanta.com";
inline constexpr const char* kMainServerVariable = "LUMIVANT_SERVER";
inline constexpr const char* kSecondServerVariable = "LUMIVANT_SERVER2";

inline constexpr const char* kPrerequisitesPath = "/lumivant/files/LumivantPreRequisites/";
inline constexpr const char* kCoreInstallersPath = "/lumivant/files/InstallerDownloads/Lumivant9.3/526/";
inline constexpr const char* kPythonPath = "/lumivant/files/python 26/";
inline constexpr const char* kOpenCvModulesPath = "/lumivant/files/InstallerDownloads/_Modules/OpenCV/";
inline constexpr const char* kIppModulesPath = "/lumivant/files/InstallerDownloads/_Modules/IPP/";
inline constexpr const char* kCameraDriversPath = "/lumivant/CameraDrivers/MemCamClient/";
inline constexpr const char* kOtherExtensionsPath = "/lumivant/files/OtherExtensions/";
inline constexpr const char* kPxControllerPath = "/lumivant/PXController/";
inline constexpr const char* kVirovoDerPath = "/files/Python/Modules/Advantech Roderu/";  // second host
inline constexpr const char* kRepositoryPath =
    "/lumivant/files/InstallerRepositories/Lumivant9.3/526/LumivantVisionSoftware/";

// A base URL given on the command line or in the environment loses a
// trailing '/' so that "%s%s" with a path starting with '/' stays well formed.
std::string normalizeBaseUrl(std::string_view url);

// --server/--server2 values (empty when not given), else the environment,
// else the defaults.
ServerUrls resolveServerUrls(std::string_view mainOption, std::string_view secondOption);

}  // namespace lv::download_server
