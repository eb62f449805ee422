<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>Tolvane·随笔</source>
        <translation>Tolvane·메모</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>창 닫기</translation>
    </message>
    <message>
        <source>退出Tolvane·随笔</source>
        <translation>Tolvane·메모 종료</translation>
    </message>
    <message>
        <source>打开写作窗口</source>
        <translation>작성 창 열기</translation>
    </message>
    <message>
        <source>请先输入生活感悟内容</source>
        <translation>먼저 메모 내용을 입력하십시오</translation>
    </message>
    <message>
        <source>端侧润色失败：%@</source>
        <translation>로컬 AI로 다듬지 못했습니다: %@</translation>
    </message>
    <message>
        <source>端侧模型返回为空，已保留原文</source>
        <translation>로컬 모델이 빈 응답을 반환하여 원문을 유지했습니다</translation>
    </message>
    <message>
        <source>未检测到本机语言模型服务，请先启动本地模型服务（如 llama-server 或 Ollama）</source>
        <translation>이 컴퓨터에서 언어 모델 서비스를 찾을 수 없습니다. 먼저 로컬 모델 서비스(llama-server 또는 Ollama 등)를 시작하십시오</translation>
    </message>
    <message>
        <source>端侧语言模型正在准备或下载中，请稍后再试</source>
        <translation>로컬 언어 모델을 준비하거나 다운로드하는 중입니다. 잠시 후 다시 시도하십시오</translation>
    </message>
    <message>
        <source>端侧语言模型暂不可用，已保留原文</source>
        <translation>로컬 언어 모델을 지금 사용할 수 없어 원문을 유지했습니다</translation>
    </message>
    <message numerus="yes">
        <source>本机语言模型在 %d 秒内没有回应</source>
        <translation>
            <numerusform>로컬 언어 모델이 %d초 안에 응답하지 않았습니다</numerusform>
        </translation>
    </message>
    <message>
        <source>本机语言模型的回答无法识别</source>
        <translation>로컬 언어 모델의 응답을 인식할 수 없습니다</translation>
    </message>
    <message>
        <source>配对码错误次数过多，请稍后重试</source>
        <translation>페어링 코드를 너무 여러 번 잘못 입력했습니다. 잠시 후 다시 시도하십시오</translation>
    </message>
    <message>
        <source>请求内容无效</source>
        <translation>잘못된 요청입니다</translation>
    </message>
    <message>
        <source>手机端写入失败，请重试</source>
        <translation>휴대폰에 저장하지 못했습니다. 다시 시도하십시오</translation>
    </message>
    <message>
        <source>连接手机失败：%@</source>
        <translation>휴대폰에 연결하지 못했습니다: %@</translation>
    </message>
    <message>
        <source>配对码不正确，请核对手机上的 4 位配对码</source>
        <translation>페어링 코드가 올바르지 않습니다. 휴대폰에 표시된 4자리 페어링 코드를 확인하십시오</translation>
    </message>
    <message>
        <source>发送超时，请确认旁边的 iPhone 亮屏且「Tolvane」在前台</source>
        <translation>전송 시간이 초과되었습니다. 근처 iPhone의 화면이 켜져 있고 ‘Tolvane’ 앱이 열려 있는지 확인하십시오</translation>
    </message>
    <message>
        <source>收到无法解析的手机端响应</source>
        <translation>휴대폰에서 해석할 수 없는 응답을 받았습니다</translation>
    </message>
    <message>
        <source>剪贴板图片.jpg</source>
        <translation>클립보드 이미지.jpg</translation>
    </message>
    <message>
        <source>无法识别所选图片格式</source>
        <translation>선택한 이미지의 형식을 인식할 수 없습니다</translation>
    </message>
    <message>
        <source>图片压缩编码失败</source>
        <translation>이미지를 압축하지 못했습니다</translation>
    </message>
    <message>
        <source>图片不完整或已损坏</source>
        <translation>이미지가 불완전하거나 손상되었습니다</translation>
    </message>
    <message>
        <source>图片超过 1 亿像素</source>
        <translation>이미지가 1억 화소를 넘습니다</translation>
    </message>
    <message>
        <source>无法读取文件“%@”：%@</source>
        <translation>“%@” 파일을 읽을 수 없습니다: %@</translation>
    </message>
    <message>
        <source>已清空当前草稿</source>
        <translation>현재 초안을 비웠습니다</translation>
    </message>
    <message>
        <source>请输入手机上显示的 4 位数字配对码</source>
        <translation>휴대폰에 표시된 4자리 숫자 페어링 코드를 입력하십시오</translation>
    </message>
    <message>
        <source>✅ 已配对并连接到「%@」</source>
        <translation>✅ ‘%@’ 기기와 페어링하고 연결했습니다</translation>
    </message>
    <message>
        <source>已解除与「%@」的配对</source>
        <translation>‘%@’ 기기와의 페어링을 해제했습니다</translation>
    </message>
    <message>
        <source>已清除所有已配对设备</source>
        <translation>페어링된 기기를 모두 지웠습니다</translation>
    </message>
    <message>
        <source>正在重新扫描身旁的「Tolvane」…</source>
        <translation>근처의 ‘Tolvane’ 기기를 다시 검색하는 중…</translation>
    </message>
    <message>
        <source>已添加配图（%@）</source>
        <translation>사진을 추가했습니다(%@)</translation>
    </message>
    <message>
        <source>已从剪贴板粘贴配图（%@）</source>
        <translation>클립보드에서 사진을 붙여 넣었습니다(%@)</translation>
    </message>
    <message>
        <source>正在发送，请稍候再添加配图</source>
        <translation>전송 중입니다. 잠시 후 사진을 추가하십시오</translation>
    </message>
    <message>
        <source>拖入图片.jpg</source>
        <translation>끌어온 이미지.jpg</translation>
    </message>
    <message>
        <source>✨ 端侧 AI 润色完成</source>
        <translation>✨ 로컬 AI 다듬기를 마쳤습니다</translation>
    </message>
    <message>
        <source>请先写点什么再发送</source>
        <translation>보내기 전에 내용을 입력하십시오</translation>
    </message>
    <message>
        <source>内容已超出 %d 字上限，请精简后再发</source>
        <translation>내용이 최대 %d자를 넘었습니다. 줄인 후 보내십시오</translation>
    </message>
    <message>
        <source>请先点击顶部状态栏选择并配对你的 iPhone</source>
        <translation>먼저 위쪽 상태 표시줄을 클릭하여 iPhone을 선택하고 페어링하십시오</translation>
    </message>
    <message>
        <source>请先输入手机上显示的 4 位配对码</source>
        <translation>먼저 휴대폰에 표시된 4자리 페어링 코드를 입력하십시오</translation>
    </message>
    <message>
        <source>✅ 该感悟已在「%@」中存在</source>
        <translation>✅ 이 메모는 이미 ‘%@’에 있습니다</translation>
    </message>
    <message>
        <source>✅ 已同步到「%@」</source>
        <translation>✅ ‘%@’에 동기화했습니다</translation>
    </message>
    <message>
        <source>⚠️ 发送失败：%@</source>
        <translation>⚠️ 전송 실패: %@</translation>
    </message>
    <message numerus="yes">
        <source>📥 已暂存待发队列（共 %d 条），手机上线后自动发送</source>
        <translation>
            <numerusform>📥 전송 대기열에 보관했습니다(총 %d개). 휴대폰이 연결되면 자동으로 보냅니다</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>📥 手机暂未在线，已暂存待发队列（共 %d 条）</source>
        <translation>
            <numerusform>📥 휴대폰이 오프라인이어서 전송 대기열에 보관했습니다(총 %d개)</numerusform>
        </translation>
    </message>
    <message>
        <source>请先在身旁 iPhone 上打开「Tolvane」</source>
        <translation>먼저 근처의 iPhone에서 ‘Tolvane’ 앱을 여십시오</translation>
    </message>
    <message>
        <source>请先输入 4 位配对码</source>
        <translation>먼저 4자리 페어링 코드를 입력하십시오</translation>
    </message>
    <message>
        <source>⚠️ 自动补发失败：配对码不正确，请点击钥匙图标核对</source>
        <translation>⚠️ 자동 재전송 실패: 페어링 코드가 올바르지 않습니다. 열쇠 아이콘을 클릭하여 확인하십시오</translation>
    </message>
    <message>
        <source>⚠️ 自动补发中断：%@</source>
        <translation>⚠️ 자동 재전송 중단: %@</translation>
    </message>
    <message numerus="yes">
        <source>⏸️ 所选手机已变更，剩余 %d 条待发感悟仍在队列中</source>
        <translation>
            <numerusform>⏸️ 선택한 휴대폰이 바뀌었습니다. 대기 중인 메모 %d개는 대기열에 남아 있습니다</numerusform>
        </translation>
    </message>
    <message>
        <source>⚠️ 部分发送失败：%@</source>
        <translation>⚠️ 일부를 보내지 못했습니다: %@</translation>
    </message>
    <message>
        <source>⚠️ 发送中断：%@</source>
        <translation>⚠️ 전송 중단: %@</translation>
    </message>
    <message numerus="yes">
        <source>🚀 已自动将 %d 条待发感悟同步到「%@」</source>
        <translation>
            <numerusform>🚀 대기 중인 메모 %d개를 ‘%@’에 자동으로 동기화했습니다</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>✅ 已将 %d 条待发感悟同步到「%@」</source>
        <translation>
            <numerusform>✅ 대기 중인 메모 %d개를 ‘%@’에 동기화했습니다</numerusform>
        </translation>
    </message>
    <message>
        <source>已复制正文到剪贴板</source>
        <translation>본문을 클립보드에 복사했습니다</translation>
    </message>
    <message>
        <source>清空并新建随笔</source>
        <translation>비우고 새 메모 작성</translation>
    </message>
    <message>
        <source>选择配图…</source>
        <translation>사진 선택…</translation>
    </message>
    <message>
        <source>从剪贴板粘贴配图</source>
        <translation>클립보드에서 사진 붙여넣기</translation>
    </message>
    <message>
        <source>切换 原文 / AI 润色</source>
        <translation>원문 / AI 다듬기 전환</translation>
    </message>
    <message>
        <source>重新润色</source>
        <translation>다시 다듬기</translation>
    </message>
    <message>
        <source>发送到Tolvane</source>
        <translation>Tolvane으로 보내기</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>随笔</source>
        <translation>메모</translation>
    </message>
    <message>
        <source>剪贴板中未检测到图片</source>
        <translation>클립보드에 이미지가 없습니다</translation>
    </message>
    <message>
        <source>记录此刻的生活感悟…（支持拖入或 ⌘V 粘贴 1 张图片）</source>
        <translation>지금 이 순간의 생각을 적어 두십시오…(이미지 1장을 끌어다 놓거나 ⌘V로 붙여 넣을 수 있습니다)</translation>
    </message>
    <message>
        <source>已连接 · %@</source>
        <translation>연결됨 · %@</translation>
    </message>
    <message>
        <source>发现 iPhone · 点击配对</source>
        <translation>iPhone 발견 · 클릭하여 페어링</translation>
    </message>
    <message>
        <source>为防止误传，请手动选择你的 iPhone 并输入 4 位配对码</source>
        <translation>잘못 전송되지 않도록 iPhone을 직접 선택하고 4자리 페어링 코드를 입력하십시오</translation>
    </message>
    <message>
        <source>请打开iPhone上的「Tolvane」应用</source>
        <translation>iPhone에서 ‘Tolvane’ 앱을 여십시오</translation>
    </message>
    <message>
        <source>请保持旁边 iPhone 亮屏且「Tolvane」处于前台（点击重新扫描）</source>
        <translation>근처 iPhone의 화면을 켜 두고 ‘Tolvane’ 앱을 열어 두십시오(클릭하여 다시 검색)</translation>
    </message>
    <message>
        <source>解除当前配对</source>
        <translation>현재 페어링 해제</translation>
    </message>
    <message>
        <source>重新扫描</source>
        <translation>다시 검색</translation>
    </message>
    <message>
        <source>松开以添加配图（最多 1 张）</source>
        <translation>놓아서 사진 추가(최대 1장)</translation>
    </message>
    <message>
        <source>选择 1 张图片（也支持直接拖放或 ⌘V 粘贴）</source>
        <translation>이미지 1장 선택(끌어다 놓기나 ⌘V 붙여넣기도 가능)</translation>
    </message>
    <message>
        <source>基于原文重新润色</source>
        <translation>원문을 바탕으로 다시 다듬기</translation>
    </message>
    <message>
        <source>名片精选</source>
        <translation>프로필 카드에 표시</translation>
    </message>
    <message>
        <source>开启后在个人名片下方展示此随笔</source>
        <translation>켜면 이 메모를 개인 프로필 카드 아래에 표시합니다</translation>
    </message>
    <message>
        <source>更换配图</source>
        <translation>사진 바꾸기</translation>
    </message>
    <message>
        <source>配图</source>
        <translation>사진</translation>
    </message>
    <message>
        <source>发送中…</source>
        <translation>보내는 중…</translation>
    </message>
    <message>
        <source>暂存待发队列</source>
        <translation>대기열에 보관</translation>
    </message>
    <message>
        <source>立即局域网直推至身旁 iPhone（⌘↩）</source>
        <translation>로컬 네트워크로 근처 iPhone에 바로 보내기(⌘↩)</translation>
    </message>
    <message>
        <source>手机暂未在线，先存入待发队列（⌘↩）</source>
        <translation>휴대폰이 오프라인이므로 전송 대기열에 먼저 보관(⌘↩)</translation>
    </message>
    <message>
        <source>配对码</source>
        <translation>페어링 코드</translation>
    </message>
    <message>
        <source>查看待发队列</source>
        <translation>전송 대기열 보기</translation>
    </message>
    <message>
        <source>查看最近已发送记录</source>
        <translation>최근 전송 기록 보기</translation>
    </message>
    <message>
        <source>清空当前草稿</source>
        <translation>현재 초안 비우기</translation>
    </message>
    <message>
        <source>已存 %@</source>
        <translation>%@에 저장됨</translation>
    </message>
    <message>
        <source>配对码已配置（点击修改）</source>
        <translation>페어링 코드 설정됨(클릭하여 변경)</translation>
    </message>
    <message>
        <source>设置 4 位配对码</source>
        <translation>4자리 페어링 코드 설정</translation>
    </message>
    <message>
        <source>取消窗口置顶</source>
        <translation>항상 위에 표시 해제</translation>
    </message>
    <message>
        <source>窗口置顶</source>
        <translation>항상 위에 표시</translation>
    </message>
    <message>
        <source>在 Wayland 下窗口的前后次序由桌面决定，无法保持置顶</source>
        <translation>Wayland에서는 데스크톱이 창 순서를 정하므로 창을 항상 위에 둘 수 없습니다</translation>
    </message>
    <message>
        <source>清空未发送草稿</source>
        <translation>보내지 않은 초안 비우기</translation>
    </message>
    <message>
        <source>当前无未发送草稿，随时记录此刻的生活感悟。</source>
        <translation>보내지 않은 초안이 없습니다. 언제든 지금 이 순간의 생각을 기록하십시오.</translation>
    </message>
    <message>
        <source>草稿进行中：%d / %d 字</source>
        <translation>작성 중인 초안: %d / %d자</translation>
    </message>
    <message>
        <source> · 已附 1 张配图</source>
        <translation> · 사진 1장 첨부됨</translation>
    </message>
    <message numerus="yes">
        <source>待发队列：%d 条（上线自动同步）</source>
        <translation>
            <numerusform>전송 대기열: %d개(연결되면 자동 동기화)</numerusform>
        </translation>
    </message>
    <message>
        <source>全部发送</source>
        <translation>모두 보내기</translation>
    </message>
    <message>
        <source>手机上线时自动静默发送</source>
        <translation>휴대폰이 연결되면 백그라운드에서 자동으로 보냅니다</translation>
    </message>
    <message>
        <source>待发队列（%d）</source>
        <translation>전송 대기열(%d)</translation>
    </message>
    <message>
        <source>当前未检测到在线手机，下次打开身旁「Tolvane」时将自动同步。</source>
        <translation>연결된 휴대폰을 찾을 수 없습니다. 다음에 근처의 ‘Tolvane’ 앱을 열면 자동으로 동기화합니다.</translation>
    </message>
    <message>
        <source>当前未检测到在线手机，打开身旁「Tolvane」后可点击上方按钮发送。</source>
        <translation>연결된 휴대폰을 찾을 수 없습니다. 근처의 ‘Tolvane’ 앱을 연 후 위의 버튼을 클릭하여 보낼 수 있습니다.</translation>
    </message>
    <message>
        <source>含配图</source>
        <translation>사진 포함</translation>
    </message>
    <message>
        <source>点击查看大图</source>
        <translation>클릭하여 크게 보기</translation>
    </message>
    <message>
        <source>移除配图</source>
        <translation>사진 제거</translation>
    </message>
    <message>
        <source>已添加配图</source>
        <translation>사진 추가됨</translation>
    </message>
    <message>
        <source>拍摄于 %@</source>
        <translation>촬영 일시: %@</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>이미지</translation>
    </message>
    <message>
        <source>选择 1 张配图</source>
        <translation>사진 1장 선택</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>配图预览</source>
        <translation>사진 미리 보기</translation>
    </message>
    <message>
        <source>请在 iPhone「Tolvane -&gt; 随笔 -&gt; Mac 桌面投递」查看 4 位数字配对码。验证后将自动记住该设备。</source>
        <translation>iPhone의 ‘Tolvane -&gt; 메모 -&gt; Mac 데스크톱 전송’에서 4자리 숫자 페어링 코드를 확인하십시오. 확인이 끝나면 이 기기를 자동으로 기억합니다.</translation>
    </message>
    <message>
        <source>清除配对</source>
        <translation>페어링 지우기</translation>
    </message>
    <message>
        <source>验证并配对</source>
        <translation>확인 및 페어링</translation>
    </message>
    <message>
        <source>配对「%@」</source>
        <translation>‘%@’ 페어링</translation>
    </message>
    <message>
        <source>局域网配对码</source>
        <translation>로컬 네트워크 페어링 코드</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>원문</translation>
    </message>
    <message>
        <source>润色中</source>
        <translation>다듬는 중</translation>
    </message>
    <message>
        <source>AI 润色</source>
        <translation>AI 다듬기</translation>
    </message>
    <message>
        <source>使用端侧大模型润色并切换对比（⌘⇧P）</source>
        <translation>로컬 대형 언어 모델로 다듬고 원문과 비교하며 전환(⌘⇧P)</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>비우기</translation>
    </message>
    <message>
        <source>最近已发送（%d）</source>
        <translation>최근 보낸 메모(%d)</translation>
    </message>
    <message>
        <source>复制正文</source>
        <translation>본문 복사</translation>
    </message>
    <message>
        <source>⚠️ 另有设备冒用你已配对 iPhone 的标识，请认准名称</source>
        <translation>⚠️ 다른 기기가 페어링된 iPhone의 식별자를 사칭하고 있습니다. 이름을 잘 확인하십시오</translation>
    </message>
    <message>
        <source>%@（未验证）</source>
        <translation>%@(확인되지 않음)</translation>
    </message>
    <message>
        <source>与手机之间的连接没有加密，请只在你信任的网络中发送随笔。</source>
        <translation>휴대폰과의 연결은 암호화되지 않습니다. 신뢰할 수 있는 네트워크에서만 메모를 보내십시오.</translation>
    </message>
    <message>
        <source>端侧模型返回内容过长，已保留原文</source>
        <translation>로컬 모델의 응답이 너무 길어 원문을 유지했습니다</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>일반 파일이 아닙니다</translation>
    </message>
    <message>
        <source>文件超过 200 MB</source>
        <translation>파일이 200 MB를 넘습니다</translation>
    </message>
    <message>
        <source>读取超时</source>
        <translation>읽기 시간 초과</translation>
    </message>
    <message>
        <source>⚠️ 草稿超过 10 万字，未载入</source>
        <translation>⚠️ 초안이 10만 자를 넘어 불러오지 않았습니다</translation>
    </message>
    <message>
        <source>⚠️ 草稿超过 10 万字，未载入，已另存为 %@</source>
        <translation>⚠️ 초안이 10만 자를 넘어 불러오지 않았으며 %@에 따로 저장했습니다</translation>
    </message>
    <message>
        <source>⚠️ 有文件已损坏，已另存为 %@</source>
        <translation>⚠️ 손상된 파일이 있어 %@에 따로 저장했습니다</translation>
    </message>
    <message numerus="yes">
        <source>⚠️ 发送记录中有 %d 条无法读取，原文件已另存为 %@</source>
        <translation>
            <numerusform>⚠️ 전송 기록 중 %d개를 읽을 수 없어 원본 파일을 %@에 따로 저장했습니다</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>⚠️ 待发队列中有 %d 条无法读取，原文件已另存为 %@</source>
        <translation>
            <numerusform>⚠️ 전송 대기열 중 %d개를 읽을 수 없어 원본 파일을 %@에 따로 저장했습니다</numerusform>
        </translation>
    </message>
    <message>
        <source>照片路径须为绝对路径：%@</source>
        <translation>사진 경로는 절대 경로여야 합니다: %@</translation>
    </message>
    <message>
        <source>⚠️ 待发队列未能保存：%@</source>
        <translation>⚠️ 전송 대기열을 저장하지 못했습니다: %@</translation>
    </message>
    <message>
        <source>已暂存待发队列</source>
        <translation>전송 대기열에 보관했습니다</translation>
    </message>
    <message>
        <source>⚠️ 已同步到「%@」，但发送记录未能保存</source>
        <translation>⚠️ ‘%@’에 동기화했지만 전송 기록을 저장하지 못했습니다</translation>
    </message>
    <message>
        <source>已送达「%@」</source>
        <translation>‘%@’에 전달했습니다</translation>
    </message>
    <message>
        <source>⚠️ 未能存入待发队列：%@（内容仍在编辑器中）</source>
        <translation>⚠️ 전송 대기열에 보관하지 못했습니다: %@(내용은 편집기에 그대로 있습니다)</translation>
    </message>
    <message>
        <source>待发队列已满，请先发送或删除部分待发感悟</source>
        <translation>전송 대기열이 가득 찼습니다. 먼저 전송하거나 대기 중인 항목을 일부 삭제하세요</translation>
    </message>
    <message>
        <source>⚠️ 待发队列已满，请先发送或删除部分待发感悟（内容仍在编辑器中）</source>
        <translation>⚠️ 전송 대기열이 가득 찼습니다. 먼저 전송하거나 대기 중인 항목을 일부 삭제하세요(내용은 편집기에 그대로 있습니다)</translation>
    </message>
    <message>
        <source>⚠️ 发送记录未能保存：%@</source>
        <translation>⚠️ 전송 기록을 저장하지 못했습니다: %@</translation>
    </message>
    <message>
        <source>⚠️ 未能保存：%@</source>
        <translation>⚠️ 저장하지 못했습니다: %@</translation>
    </message>
    <message>
        <source>Tolvane·随笔：写下此刻，发送到身旁的手机。
  tolvane send [--photo 文件] [--card] [文字]</source>
        <translation>Tolvane·메모: 지금 이 순간을 적어 근처의 휴대폰으로 보냅니다.
  tolvane send [--photo 파일] [--card] [텍스트]</translation>
    </message>
    <message>
        <source>在托盘中启动，不打开窗口；已在运行时什么也不做。</source>
        <translation>창을 열지 않고 트레이에서 시작합니다. 이미 실행 중이면 아무것도 하지 않습니다.</translation>
    </message>
    <message>
        <source>让正在运行的 Tolvane 保存并退出。</source>
        <translation>실행 중인 Tolvane이 저장한 후 종료하게 합니다.</translation>
    </message>
    <message>
        <source>send：附上这张照片。</source>
        <translation>send: 이 사진을 첨부합니다.</translation>
    </message>
    <message>
        <source>send：在手机的名片下展示。</source>
        <translation>send: 휴대폰의 프로필 카드 아래에 표시합니다.</translation>
    </message>
    <message>
        <source>发送一条随笔；文字缺省或为 - 时从标准输入读取。</source>
        <translation>메모 하나를 보냅니다. 텍스트를 생략하거나 -로 지정하면 표준 입력에서 읽습니다.</translation>
    </message>
    <message>
        <source>未知的命令：%@</source>
        <translation>알 수 없는 명령: %@</translation>
    </message>
    <message>
        <source>send 只接受一段文字（含空格时请加引号）</source>
        <translation>send에는 텍스트를 하나만 지정할 수 있습니다(공백이 있으면 따옴표로 묶으십시오)</translation>
    </message>
    <message>
        <source>send、--background 与 --quit 只能选一个</source>
        <translation>send, --background, --quit 중 하나만 사용할 수 있습니다</translation>
    </message>
    <message>
        <source>--photo 与 --card 只用于 send</source>
        <translation>--photo와 --card는 send에서만 사용할 수 있습니다</translation>
    </message>
    <message>
        <source>文字不是有效的 UTF-8 编码</source>
        <translation>텍스트가 올바른 UTF-8이 아닙니다</translation>
    </message>
    <message>
        <source>文字含有无法发送的字符（空字符或不成对的代理项）</source>
        <translation>텍스트에 보낼 수 없는 문자(NUL 문자 또는 짝이 맞지 않는 서로게이트)가 있습니다</translation>
    </message>
    <message>
        <source>--photo 需要一个文件</source>
        <translation>--photo에는 파일을 지정해야 합니다</translation>
    </message>
    <message>
        <source>照片路径不是有效的 UTF-8 编码</source>
        <translation>사진 경로가 올바른 UTF-8이 아닙니다</translation>
    </message>
    <message>
        <source>正在运行的 Tolvane 没有响应，请稍后再试</source>
        <translation>실행 중인 Tolvane이 응답하지 않습니다. 잠시 후 다시 시도하십시오</translation>
    </message>
    <message>
        <source>无法读取标准输入</source>
        <translation>표준 입력을 읽을 수 없습니다</translation>
    </message>
    <message>
        <source>Tolvane 在完成之前退出了</source>
        <translation>Tolvane이 작업을 마치기 전에 종료되었습니다</translation>
    </message>
    <message>
        <source>无法启动 Tolvane</source>
        <translation>Tolvane을 시작할 수 없습니다</translation>
    </message>
    <message>
        <source>无法使用数据文件夹 %@：%@</source>
        <translation>데이터 폴더 %@을(를) 사용할 수 없습니다: %@</translation>
    </message>
    <message>
        <source>没有图形会话，无法启动 Tolvane：DISPLAY 与 WAYLAND_DISPLAY 均未设置</source>
        <translation>그래픽 세션이 없어 Tolvane을 시작할 수 없습니다: DISPLAY와 WAYLAND_DISPLAY가 모두 설정되어 있지 않습니다</translation>
    </message>
    <message>
        <source>用 tolvane --help 查看用法。</source>
        <translation>사용법은 tolvane --help로 확인하십시오.</translation>
    </message>
    <message>
        <source>⚠️ 未能设为登录时启动：%@</source>
        <translation>⚠️ 로그인 시 시작을 설정하지 못했습니다: %@</translation>
    </message>
    <message>
        <source>打开编写窗口</source>
        <translation>작성 창 열기</translation>
    </message>
    <message>
        <source>全局快捷键</source>
        <translation>전역 단축키</translation>
    </message>
    <message>
        <source>此桌面上请在其设置中把命令 tolvane 绑定到快捷键</source>
        <translation>이 데스크톱에서는 데스크톱 설정에서 tolvane 명령을 단축키에 지정하세요</translation>
    </message>
    <message>
        <source>⚠️ %@ 不能用作全局快捷键：需要包含 Ctrl、Alt 或 Super</source>
        <translation>⚠️ %@은(는) 전역 단축키로 쓸 수 없습니다: Ctrl, Alt 또는 Super가 필요합니다</translation>
    </message>
    <message>
        <source>⚠️ 全局快捷键 %@ 已被其他程序占用</source>
        <translation>⚠️ 전역 단축키 %@은(는) 다른 프로그램이 이미 사용 중입니다</translation>
    </message>
    <message>
        <source>⚠️ 此桌面无法设置全局快捷键 %@</source>
        <translation>⚠️ 이 데스크톱에서는 전역 단축키 %@을(를) 설정할 수 없습니다</translation>
    </message>
    <message>
        <source>⚠️ 桌面未能设置全局快捷键 %@</source>
        <translation>⚠️ 데스크톱이 전역 단축키 %@을(를) 설정하지 못했습니다</translation>
    </message>
    <message>
        <source>⚠️ 未能取消登录时启动：%@</source>
        <translation>⚠️ 로그인 시 시작을 해제하지 못했습니다: %@</translation>
    </message>
    <message>
        <source>登录时启动</source>
        <translation>로그인 시 시작</translation>
    </message>
    <message>
        <source>手机未回复就关闭了连接</source>
        <translation>휴대폰이 응답 없이 연결을 닫았습니다</translation>
    </message>
    <message>
        <source>请输入手机的地址</source>
        <translation>휴대폰 주소를 입력하십시오</translation>
    </message>
    <message>
        <source>端口须是 1 到 65535 之间的数字</source>
        <translation>포트는 1부터 65535 사이의 숫자여야 합니다</translation>
    </message>
    <message>
        <source>这不是有效的 IP 地址或主机名</source>
        <translation>올바른 IP 주소나 호스트 이름이 아닙니다</translation>
    </message>
    <message>
        <source>找不到名为「%@」的主机</source>
        <translation>‘%@’이라는 호스트를 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>%@ 没有像手机那样应答，请核对地址和端口，并让「Tolvane」保持在前台</source>
        <translation>%@이(가) 휴대폰으로 응답하지 않았습니다. 주소와 포트를 확인하고 ‘Tolvane’을 앞에 띄워 두십시오</translation>
    </message>
    <message>
        <source>%@ 上的服务不是「Tolvane」手机，请核对地址和端口</source>
        <translation>%@의 서비스는 ‘Tolvane’ 휴대폰이 아닙니다. 주소와 포트를 확인하십시오</translation>
    </message>
    <message>
        <source>该服务不是「Tolvane」手机，配对码没有发给它</source>
        <translation>이 서비스는 ‘Tolvane’ 휴대폰이 아닙니다. 페어링 코드를 보내지 않았습니다</translation>
    </message>
    <message>
        <source>正在查找身旁的 iPhone…</source>
        <translation>근처의 iPhone을 찾는 중…</translation>
    </message>
    <message>
        <source>未安装 avahi-daemon</source>
        <translation>avahi-daemon이 설치되지 않았습니다</translation>
    </message>
    <message>
        <source>查找手机要用 DNS-SD 服务 avahi-daemon，但本机没有安装。请在终端里运行：%@</source>
        <translation>휴대폰을 찾으려면 DNS-SD 서비스 avahi-daemon이 필요하지만 이 컴퓨터에 설치되어 있지 않습니다. 터미널에서 다음을 실행하십시오: %@</translation>
    </message>
    <message>
        <source>avahi-daemon 未运行</source>
        <translation>avahi-daemon이 실행되고 있지 않습니다</translation>
    </message>
    <message>
        <source>avahi-daemon 已安装但没有运行，所以找不到手机。请在终端里运行：%@</source>
        <translation>avahi-daemon이 설치되어 있지만 실행되고 있지 않아 휴대폰을 찾을 수 없습니다. 터미널에서 다음을 실행하십시오: %@</translation>
    </message>
    <message>
        <source>avahi-daemon 拒绝了请求</source>
        <translation>avahi-daemon이 요청을 거부했습니다</translation>
    </message>
    <message>
        <source>avahi-daemon 拒绝了本应用的查找请求。请检查它的设置，然后重新扫描。</source>
        <translation>avahi-daemon이 이 앱의 검색 요청을 거부했습니다. 설정을 확인한 뒤 다시 검색하십시오.</translation>
    </message>
    <message>
        <source>avahi-daemon 拒绝了本应用的查找请求（%@）。请检查它的设置，然后重新扫描。</source>
        <translation>avahi-daemon이 이 앱의 검색 요청을 거부했습니다(%@). 설정을 확인한 뒤 다시 검색하십시오.</translation>
    </message>
    <message>
        <source>未连接网络</source>
        <translation>네트워크에 연결되어 있지 않습니다</translation>
    </message>
    <message>
        <source>本机没有带地址的网络接口。请连上手机所在的 Wi-Fi 或有线网络。</source>
        <translation>이 컴퓨터에는 주소가 있는 네트워크 인터페이스가 없습니다. 휴대폰이 연결된 Wi-Fi나 유선 네트워크에 연결하십시오.</translation>
    </message>
    <message>
        <source>已查找 %d 秒，仍未发现手机。可能是：手机上的「Tolvane」不在前台；防火墙拦截了 mDNS（UDP 5353 端口）；VPN 或隔离设备的 Wi-Fi（如访客网络）挡住了发现。可以重新扫描，或按地址连接。</source>
        <translation>%d초 동안 찾았지만 휴대폰을 발견하지 못했습니다. 휴대폰의 ‘Tolvane’이 앞에 있지 않거나, 방화벽이 mDNS(UDP 5353 포트)를 막거나, VPN 또는 기기를 서로 격리하는 Wi-Fi(게스트 네트워크 등)가 발견을 막고 있을 수 있습니다. 다시 검색하거나 주소로 연결하십시오.</translation>
    </message>
    <message>
        <source>已移除「%@」</source>
        <translation>‘%@’을(를) 제거했습니다</translation>
    </message>
    <message>
        <source>按地址连接手机</source>
        <translation>주소로 휴대폰에 연결</translation>
    </message>
    <message>
        <source>填写手机的 IP 地址或主机名，可加端口（不填时为 %d）。</source>
        <translation>휴대폰의 IP 주소나 호스트 이름을 입력하십시오. 포트를 붙일 수 있습니다(생략하면 %d).</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>%@（手动添加）</source>
        <translation>%@ (직접 추가)</translation>
    </message>
    <message>
        <source>按地址连接…</source>
        <translation>주소로 연결…</translation>
    </message>
    <message>
        <source>移除手动添加的地址</source>
        <translation>직접 추가한 주소 제거</translation>
    </message>
    <message>
        <source>%@（无应答）</source>
        <translation>%@ (응답 없음)</translation>
    </message>
    <message>
        <source>没有可用的系统密钥环（Secret Service），配对码只保存到应用退出为止。</source>
        <translation>시스템 키링(Secret Service)을 사용할 수 없어 페어링 코드는 앱을 종료할 때까지만 보관됩니다.</translation>
    </message>
    <message>
        <source>无法载入程序的组件：%@</source>
        <translation>프로그램 구성 요소를 불러올 수 없습니다: %@</translation>
    </message>
    <message>
        <source>在 %@ 没有模型服务回应，请先启动本地模型服务（如 llama-server 或 Ollama）</source>
        <translation>%@에서 모델 서버가 응답하지 않았습니다. 먼저 로컬 모델 서버(llama-server 또는 Ollama 등)를 시작하세요</translation>
    </message>
    <message>
        <source>模型服务 %@ 上没有名为“%@”的模型，它列出的模型有：%@</source>
        <translation>%@ 모델 서버에 “%@” 모델이 없습니다. 목록에 있는 모델: %@</translation>
    </message>
    <message>
        <source>模型服务 %@ 只列出了嵌入模型（%@），没有可用来润色的对话模型</source>
        <translation>%@ 모델 서버에는 임베딩 모델(%@)만 있고 다듬기에 쓸 수 있는 대화 모델이 없습니다</translation>
    </message>
    <message>
        <source>模型服务 %@ 返回了错误：%@</source>
        <translation>%@ 모델 서버가 오류를 반환했습니다: %@</translation>
    </message>
    <message>
        <source>模型服务地址“%@”不是 http(s) 网址</source>
        <translation>모델 서버 주소 “%@”은(는) http(s) URL이 아닙니다</translation>
    </message>
    <message>
        <source>风格来自你的手机：%@；润色程度：%@</source>
        <translation>스타일은 휴대폰 설정: %@, 다듬기 수준: %@</translation>
    </message>
    <message>
        <source>模型服务</source>
        <translation>모델 서버</translation>
    </message>
    <message>
        <source>没有回应</source>
        <translation>응답 없음</translation>
    </message>
    <message>
        <source>%@ 已回应</source>
        <translation>%@ 응답함</translation>
    </message>
    <message>
        <source>已回应，模型仍在加载</source>
        <translation>응답함. 모델을 아직 불러오는 중입니다</translation>
    </message>
    <message>
        <source>已回应，但回答无法识别</source>
        <translation>응답했지만 내용을 읽을 수 없습니다</translation>
    </message>
    <message>
        <source>已回应，但出错：%@</source>
        <translation>응답했지만 오류입니다: %@</translation>
    </message>
    <message>
        <source>请输入以 http:// 或 https:// 开头的网址，例如 http://127.0.0.1:8080/v1</source>
        <translation>http:// 또는 https://로 시작하는 URL을 입력하세요(예: http://127.0.0.1:8080/v1)</translation>
    </message>
    <message>
        <source>未尝试（前面的地址已回应）</source>
        <translation>시도 안 함(앞의 주소가 응답함)</translation>
    </message>
    <message>
        <source>%@ 位于 %@，润色使用模型 %@</source>
        <translation>%@(%@), 다듬기에 쓰는 모델: %@</translation>
    </message>
    <message>
        <source>没有模型服务回应</source>
        <translation>응답한 모델 서버가 없습니다</translation>
    </message>
    <message>
        <source>正在测试…</source>
        <translation>테스트 중…</translation>
    </message>
    <message>
        <source>模型已作答，用时 %@ 秒</source>
        <translation>모델이 %@초 만에 응답했습니다</translation>
    </message>
    <message>
        <source>打开偏好设置…</source>
        <translation>환경설정 열기…</translation>
    </message>
    <message>
        <source>自动查找本机的模型服务</source>
        <translation>이 컴퓨터의 모델 서버 자동으로 찾기</translation>
    </message>
    <message>
        <source>使用这个地址：</source>
        <translation>이 주소 사용:</translation>
    </message>
    <message>
        <source>服务地址：</source>
        <translation>주소:</translation>
    </message>
    <message>
        <source>依次尝试：</source>
        <translation>시도 순서:</translation>
    </message>
    <message>
        <source>重新查找</source>
        <translation>다시 찾기</translation>
    </message>
    <message>
        <source>结果：</source>
        <translation>결과:</translation>
    </message>
    <message>
        <source>模型：</source>
        <translation>모델:</translation>
    </message>
    <message>
        <source>秒内没有回答就放弃，保留原文</source>
        <translation>초 안에 응답이 없으면 포기하고 원문 유지</translation>
    </message>
    <message>
        <source>等待时间：</source>
        <translation>대기 시간:</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>테스트</translation>
    </message>
    <message>
        <source>向模型发送一个很短的请求</source>
        <translation>모델에 아주 짧은 요청을 보냅니다</translation>
    </message>
    <message>
        <source>正在查找…</source>
        <translation>찾는 중…</translation>
    </message>
    <message>
        <source>服务器的第一个对话模型</source>
        <translation>서버의 첫 번째 대화 모델</translation>
    </message>
    <message>
        <source>%@（仅用于嵌入，不能润色）</source>
        <translation>%@(임베딩 전용, 다듬기 불가)</translation>
    </message>
    <message>
        <source>%@（服务器未列出）</source>
        <translation>%@(서버 목록에 없음)</translation>
    </message>
    <message>
        <source>加粗 (Ctrl+B)</source>
        <translation>굵게 (Ctrl+B)</translation>
    </message>
    <message>
        <source>倾斜 (Ctrl+I)</source>
        <translation>기울임꼴 (Ctrl+I)</translation>
    </message>
    <message>
        <source>大标题 H2 (Ctrl+Shift+2)</source>
        <translation>큰 제목 H2 (Ctrl+Shift+2)</translation>
    </message>
    <message>
        <source>小标题 H3 (Ctrl+Shift+3)</source>
        <translation>작은 제목 H3 (Ctrl+Shift+3)</translation>
    </message>
    <message>
        <source>引用 (Ctrl+Shift+&apos;)</source>
        <translation>인용 (Ctrl+Shift+&apos;)</translation>
    </message>
    <message>
        <source>⚠️ 系统密钥环不可用，配对码只保存在本次运行的内存中：</source>
        <translation>⚠️ 시스템 키링을 사용할 수 없어 페어링 코드는 이번 실행 동안 메모리에만 보관됩니다: </translation>
    </message>
    <message>
        <source>⚠️ 待发队列保存失败：</source>
        <translation>⚠️ 전송 대기열을 저장하지 못했습니다: </translation>
    </message>
    <message>
        <source>⚠️ 发送记录保存失败：</source>
        <translation>⚠️ 전송 기록을 저장하지 못했습니다: </translation>
    </message>
    <message>
        <source>⚠️ 草稿保存失败：</source>
        <translation>⚠️ 초안을 저장하지 못했습니다: </translation>
    </message>
    <message>
        <source>⚠️ 无法读取 %@（%@），也未能另存：%@</source>
        <translation>⚠️ %@을(를) 읽을 수 없고(%@) 따로 보관하지도 못했습니다: %@</translation>
    </message>
    <message>
        <source>⚠️ 无法读取 %@（%@），已另存为 %@</source>
        <translation>⚠️ %@을(를) 읽을 수 없어(%@) %@(으)로 따로 보관했습니다</translation>
    </message>
    <message>
        <source>🔒 数据文件权限过宽，已改为仅本人可读写：%@</source>
        <translation>🔒 데이터 파일 권한이 너무 넓어 본인만 읽고 쓸 수 있도록 변경했습니다: %@</translation>
    </message>
    <message>
        <source>偏好设置</source>
        <translation>환경설정</translation>
    </message>
    <message>
        <source>偏好设置…</source>
        <translation>환경설정…</translation>
    </message>
    <message>
        <source>模型服务器</source>
        <translation>모델 서버</translation>
    </message>
    <message>
        <source>手机</source>
        <translation>휴대폰</translation>
    </message>
    <message>
        <source>可信手机上线时自动发送待发队列</source>
        <translation>신뢰하는 휴대폰이 온라인이 되면 대기열을 자동으로 보내기</translation>
    </message>
    <message>
        <source>手动添加的地址</source>
        <translation>직접 추가한 주소</translation>
    </message>
    <message>
        <source>没有手动添加的地址。找不到手机时，可在手机列表中按地址连接。</source>
        <translation>직접 추가한 주소가 없습니다. 휴대폰을 찾을 수 없을 때는 휴대폰 목록에서 주소로 연결할 수 있습니다.</translation>
    </message>
    <message>
        <source>移除地址</source>
        <translation>주소 제거</translation>
    </message>
    <message>
        <source>忘记所有可信手机…</source>
        <translation>신뢰하는 휴대폰 모두 삭제…</translation>
    </message>
    <message>
        <source>窗口与会话</source>
        <translation>창과 세션</translation>
    </message>
    <message>
        <source>跟随桌面</source>
        <translation>데스크톱 설정 따르기</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>밝게</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>어둡게</translation>
    </message>
    <message>
        <source>配色：</source>
        <translation>색 구성:</translation>
    </message>
    <message>
        <source>忘记所有可信手机？</source>
        <translation>신뢰하는 휴대폰을 모두 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>它们的配对码也会从密钥环中删除。要再向手机发送，需要重新输入手机上显示的配对码。</source>
        <translation>페어링 코드도 키링에서 삭제됩니다. 다시 보내려면 휴대폰에 표시되는 코드를 다시 입력해야 합니다.</translation>
    </message>
    <message>
        <source>忘记</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>关于 Tolvane</source>
        <translation>Tolvane 정보</translation>
    </message>
    <message>
        <source>版本 %@</source>
        <translation>버전 %@</translation>
    </message>
    <message>
        <source>在电脑上写下此刻的随笔，通过局域网送到手机上的「Tolvane」。</source>
        <translation>컴퓨터에서 지금의 메모를 쓰고 로컬 네트워크로 휴대폰의 ‘Tolvane’에 보냅니다.</translation>
    </message>
    <message>
        <source>数据文件夹：</source>
        <translation>데이터 폴더:</translation>
    </message>
    <message>
        <source>设置文件：</source>
        <translation>설정 파일:</translation>
    </message>
    <message>
        <source>© 2026 The Tolvane developers. 保留所有权利：未授予复制、修改或再分发本软件的许可。</source>
        <translation>© 2026 The Tolvane developers. All rights reserved. 이 소프트웨어를 복제, 수정 또는 재배포할 권한은 부여되지 않았습니다.</translation>
    </message>
    <message>
        <source>键盘快捷键</source>
        <translation>키보드 단축키</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>동작</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>단축키</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>편집</translation>
    </message>
    <message>
        <source>加粗</source>
        <translation>굵게</translation>
    </message>
    <message>
        <source>倾斜</source>
        <translation>기울임꼴</translation>
    </message>
    <message>
        <source>大标题</source>
        <translation>큰 제목</translation>
    </message>
    <message>
        <source>小标题</source>
        <translation>작은 제목</translation>
    </message>
    <message>
        <source>引用</source>
        <translation>인용</translation>
    </message>
    <message>
        <source>取消润色，或关闭弹出面板</source>
        <translation>다듬기 취소 또는 팝오버 닫기</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>도움말</translation>
    </message>
    <message>
        <source>显示的版本</source>
        <translation>표시할 버전</translation>
    </message>
    <message>
        <source>第 %@ 位数字（共 %@ 位）</source>
        <translation>%@번째 숫자(전체 %@자리)</translation>
    </message>
    <message>
        <source>已配对的 iPhone 暂未在线</source>
        <translation>페어링된 iPhone이 오프라인입니다</translation>
    </message>
    <message>
        <source>正在发送到「%@」…</source>
        <translation>‘%@’(으)로 보내는 중…</translation>
    </message>
    <message>
        <source>配图需要配上文字才能发送，请先写点什么</source>
        <translation>사진만으로는 보낼 수 없습니다. 먼저 글을 써 주세요</translation>
    </message>
    <message>
        <source>输入配对码</source>
        <translation>페어링 코드 입력</translation>
    </message>
    <message>
        <source>先输入手机上显示的 4 位配对码，配对后再发送（⌘↩）</source>
        <translation>먼저 휴대폰에 표시된 4자리 페어링 코드를 입력하세요. 페어링 후 보냅니다(⌘↩)</translation>
    </message>
    <message>
        <source>配对后将自动同步待发队列。</source>
        <translation>페어링하면 대기열이 자동으로 전송됩니다.</translation>
    </message>
    <message>
        <source>配对后可点击上方按钮发送。</source>
        <translation>페어링 후 위 버튼으로 보낼 수 있습니다.</translation>
    </message>
    <message>
        <source>图片（JPEG、PNG、HEIC、WebP、GIF 等）</source>
        <translation>이미지(JPEG, PNG, HEIC, WebP, GIF 등)</translation>
    </message>
    <message>
        <source>待发感悟未能送达</source>
        <translation>대기 중인 메모를 보내지 못했습니다</translation>
    </message>
    <message>
        <source>「%@」拒绝了配对码，请打开 Tolvane 重新输入</source>
        <translation>‘%@’이(가) 페어링 코드를 거부했습니다. Tolvane을 열어 다시 입력하세요</translation>
    </message>
    <message>
        <source>%@（未送达的感悟仍在待发队列中）</source>
        <translation>%@ (보내지 못한 메모는 대기열에 남아 있습니다)</translation>
    </message>
    <message>
        <source>待发感悟已送达</source>
        <translation>대기 중인 메모를 보냈습니다</translation>
    </message>
    <message>
        <source>感悟未能送达</source>
        <translation>메모를 보내지 못했습니다</translation>
    </message>
    <message>
        <source>配对码已被拒绝</source>
        <translation>페어링 코드가 거부되었습니다</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>Tolvane 正在后台运行</source>
        <translation>Tolvane이 백그라운드에서 실행 중입니다</translation>
    </message>
    <message>
        <source>此桌面没有系统托盘。点击此通知，或从应用菜单再次打开 Tolvane，即可显示编辑窗口。</source>
        <translation>이 데스크톱에는 시스템 트레이가 없습니다. 이 알림을 클릭하거나 응용 프로그램 메뉴에서 Tolvane을 다시 열면 작성 창이 표시됩니다.</translation>
    </message>
    <message>
        <source>此桌面没有系统托盘：登录后 Tolvane 会在后台运行，并发出一条通知说明如何打开；没有通知服务时则直接显示编辑窗口。</source>
        <translation>이 데스크톱에는 시스템 트레이가 없습니다. 로그인하면 Tolvane이 백그라운드에서 실행되고 여는 방법을 알림으로 알려 줍니다. 알림 서비스가 없으면 작성 창을 바로 표시합니다.</translation>
    </message>
    <message numerus="yes">
        <source>已将 %d 条待发感悟同步到「%@」</source>
        <translation>
            <numerusform>대기 중인 메모 %d개를 ‘%@’에 동기화했습니다</numerusform>
        </translation>
    </message>
    <message>
        <source>打开图片或纯文本文件：图片作为配图，文字插入光标处，不会发送。</source>
        <translation>사진이나 일반 텍스트 파일을 엽니다. 사진은 첨부되고 글은 커서 위치에 들어갑니다. 보내지는 않습니다.</translation>
    </message>
    <message>
        <source>打开文件时不能同时使用 --background 或 --quit</source>
        <translation>파일을 열 때는 --background 또는 --quit을 함께 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>文件路径不是有效的 UTF-8 编码</source>
        <translation>파일 경로가 올바른 UTF-8이 아닙니다</translation>
    </message>
    <message>
        <source>一次最多打开 %@ 个文件</source>
        <translation>한 번에 최대 %@개의 파일을 열 수 있습니다</translation>
    </message>
    <message>
        <source>文本文件超过 256 KB</source>
        <translation>텍스트 파일이 256 KB를 넘습니다</translation>
    </message>
    <message>
        <source>不是绝对路径</source>
        <translation>절대 경로가 아닙니다</translation>
    </message>
    <message>
        <source>无法打开“%@”：只能打开图片或纯文本文件</source>
        <translation>“%@”을(를) 열 수 없습니다: 사진과 일반 텍스트 파일만 열 수 있습니다</translation>
    </message>
    <message>
        <source>正在润色或发送，请稍候再插入文字</source>
        <translation>다듬거나 보내는 중입니다. 끝난 뒤에 글을 넣어 주세요</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>명령행 옵션 도움말을 표시합니다.</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Qt 지정 옵션을 포함한 도움말을 표시합니다.</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QPA plugin. See QGuiApplication documentation for available options for each plugin.</source>
        <translation>QPA 플러그인입니다. 각각 플러그인의 옵션을 보려면 QGuiApplication 문서를 참조하십시오.</translation>
    </message>
    <message>
        <source>Path to the platform plugins.</source>
        <translation>플랫폼 플러그인 경로입니다.</translation>
    </message>
    <message>
        <source>Platform theme.</source>
        <translation>플랫폼 테마입니다.</translation>
    </message>
    <message>
        <source>Additional plugins to load, can be specified multiple times.</source>
        <translation>추가로 불러올 플러그인입니다. 여러 번 지정할 수 있습니다.</translation>
    </message>
    <message>
        <source>Window geometry for the main window, using the X11-syntax, like 100x100+50+50.</source>
        <translation>주 창의 창 크기와 위치입니다. X11 문법을 사용하십시오. 예: 100x100+50+50.</translation>
    </message>
    <message>
        <source>Default window icon.</source>
        <translation>기본 창 아이콘입니다.</translation>
    </message>
    <message>
        <source>Title of the first window.</source>
        <translation>첫 창의 제목입니다.</translation>
    </message>
    <message>
        <source>Sets the application&apos;s layout direction to Qt::RightToLeft (debugging helper).</source>
        <translation>프로그램의 레이아웃 방향을 Qt::RightToLeft로 설정합니다(디버깅 도우미).</translation>
    </message>
    <message>
        <source>Restores the application from an earlier session.</source>
        <translation>프로그램을 이전 세션에서 복원합니다.</translation>
    </message>
</context>
</TS>
