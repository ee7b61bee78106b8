#pragma once
class Banner {};
