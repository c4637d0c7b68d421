; LEDs on RC0-RC3 (as on Microchip's low pin count board) count up about four times a
; second on the internal oscillator at 4 MHz; the wait sits in the last page, so the file
; spans all 4 K words. The step of the count comes from the data EEPROM, the IDs carry
; 6.9.0.0. The calibration word at 0x2008 is the chip's: a file has none, and Kolbrix
; keeps it.
; Build: gpasm -p16f690 blink16f690.asm
        #include <p16f690.inc>
        errorlevel -302         ; bank bits are set by hand
        errorlevel -306         ; page bits are set by hand
        __config _FOSC_INTRCIO & _WDTE_OFF & _PWRTE_ON & _MCLRE_ON & _CP_OFF & _CPD_OFF & _BOREN_ON & _IESO_OFF & _FCMEN_OFF
        __idlocs 0x6900

        cblock  0x20
          step
          count1
          count2
          count3
        endc

        org     0x000
        clrf    PCLATH
        goto    start

        org     0x005
start   bsf     STATUS, RP0     ; bank 1
        clrf    TRISC           ; port C outputs
        bcf     STATUS, RP0
        bsf     STATUS, RP1     ; bank 2
        clrf    ANSEL           ; no analogue inputs
        clrf    ANSELH
        clrf    EEADR           ; EEPROM byte 0: the step
        bsf     STATUS, RP0     ; bank 3
        bcf     EECON1, EEPGD
        bsf     EECON1, RD
        bcf     STATUS, RP0     ; bank 2
        movf    EEDAT, w
        bcf     STATUS, RP1     ; bank 0
        movwf   step
        clrf    PORTC
loop    movf    step, w
        addwf   PORTC, f
        movlw   high wait250
        movwf   PCLATH
        call    wait250
        clrf    PCLATH
        goto    loop

; about 250 ms at 1 us per instruction
        org     0xF00
wait250 movlw   d'2'
        movwf   count3
w3      movlw   d'163'
        movwf   count2
w2      clrf    count1
w1      decfsz  count1, f
        goto    w1
        decfsz  count2, f
        goto    w2
        decfsz  count3, f
        goto    w3
        return

; the step of the count
        org     0x2100
        de      d'1'

        end
